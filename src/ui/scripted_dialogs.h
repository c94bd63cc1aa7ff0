#pragma once
// Dialogs answered from a script: what tests and unattended runs use. Every
// message shown is recorded in order.
#include <deque>
#include <string>
#include <vector>

#include "ui/dialogs.h"

namespace ui {

struct ShownMessage {
    enum class Kind { Information, Warning, Error, Confirmation };
    Kind kind;
    std::string text;
};

class ScriptedDialogs : public Dialogs {
public:
    // Confirmations take the queued answers first, then the default.
    bool defaultAnswer = true;
    std::deque<bool> answers;
    // Questions asked with No as the default.
    std::vector<std::string> defaultNoQuestions;
    std::deque<std::optional<std::string>> files; // for open and save dialogs
    std::vector<ShownMessage> shown;
    std::vector<FileDialogSpec> fileRequests;

    void information(const std::string& text) override { shown.push_back({ShownMessage::Kind::Information, text}); }
    void warning(const std::string& text) override { shown.push_back({ShownMessage::Kind::Warning, text}); }
    void error(const std::string& text) override { shown.push_back({ShownMessage::Kind::Error, text}); }
    bool confirmDefaultNo(const std::string& text) override {
        defaultNoQuestions.push_back(text);
        return confirm(text);
    }
    bool confirm(const std::string& text) override {
        shown.push_back({ShownMessage::Kind::Confirmation, text});
        if (answers.empty()) return defaultAnswer;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> openFile(const FileDialogSpec& spec) override { return nextFile(spec); }
    std::optional<std::string> saveFile(const FileDialogSpec& spec) override { return nextFile(spec); }

    // Texts of every message of one kind, in order.
    std::vector<std::string> texts(ShownMessage::Kind kind) const {
        std::vector<std::string> out;
        for (const auto& m : shown)
            if (m.kind == kind) out.push_back(m.text);
        return out;
    }
    bool showed(const std::string& text) const {
        for (const auto& m : shown)
            if (m.text == text) return true;
        return false;
    }

private:
    std::optional<std::string> nextFile(const FileDialogSpec& spec) {
        fileRequests.push_back(spec);
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
};

} // namespace ui
