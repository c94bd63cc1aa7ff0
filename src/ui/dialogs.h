#pragma once
// Everything a flow asks of the person in front of it goes through these
// interfaces, so flows run the same in a window, on the command line and in
// tests with scripted answers.
#include <optional>
#include <string>

namespace ui {

struct FileDialogSpec {
    std::string title;
    std::string filter;        // "Description|*.EXT|Other|*.X" as the windows give it
    std::string defaultExt;    // appended when a typed name has no extension
    std::string initialDir;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void information(const std::string& text) = 0;
    virtual void warning(const std::string& text) = 0;
    virtual void error(const std::string& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    // The same with No as the default answer (an action that cannot be
    // taken back): Enter alone does not say Yes.
    virtual bool confirmDefaultNo(const std::string& text) { return confirm(text); }
    // A chosen path, or nothing when cancelled.
    virtual std::optional<std::string> openFile(const FileDialogSpec& spec) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogSpec& spec) = 0;
};

// The console's progress panel (pnlProgressBar, cxProgressBar,
// cxLblProgressBar) and "let the window repaint".
class Progress {
public:
    virtual ~Progress() = default;
    virtual void setVisible(bool visible) = 0;
    virtual void setRange(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    virtual void setText(const std::string& text) = 0;
    // Lets pending window events run (repaint) during long flows.
    virtual void processEvents() = 0;
};

class NullProgress : public Progress {
public:
    void setVisible(bool) override {}
    void setRange(int) override {}
    void setPosition(int) override {}
    void setText(const std::string&) override {}
    void processEvents() override {}
};

} // namespace ui
