#pragma once
// The library's named connection (the data module's "Data_Base"): either it
// adopts a session handle the host owns (and never closes it) or it opens a
// session of its own from its parameter list and runs its after-connect steps.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/session.h"

namespace db {

class Connection {
public:
    using OwnSessionFactory = std::function<std::unique_ptr<Session>(const std::vector<std::string>& params)>;
    using AfterConnect = std::function<void(Connection&)>;

    explicit Connection(std::string name = "Data_Base");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& name() const { return name_; }

    // Parameter list: lines "NAME=value".
    const std::vector<std::string>& params() const { return params_; }
    void setParams(std::vector<std::string> lines) { params_ = std::move(lines); }
    // Value of the first line whose name matches (case ignored).
    std::optional<std::string> param(const std::string& name) const;

    void adopt(Session* handle);  // use the host's handle; never closed here
    void releaseHandle();         // forget an adopted handle
    void close();                 // release or close, whichever applies
    bool isOpen() const { return session_ != nullptr; }
    bool isAdopted() const { return session_ != nullptr && owned_ == nullptr; }

    // How the connection opens a session of its own, and what runs after.
    void setOwnSessionFactory(OwnSessionFactory f) { factory_ = std::move(f); }
    void setAfterConnect(AfterConnect f) { afterConnect_ = std::move(f); }
    void open(); // opens its own session unless already open

    // The open session; opens one of its own first when closed.
    Session& session();
    const Dialect& dialect() { return session().dialect(); }

private:
    std::string name_;
    std::vector<std::string> params_;
    Session* session_ = nullptr;
    std::unique_ptr<Session> owned_;
    OwnSessionFactory factory_;
    AfterConnect afterConnect_;
};

} // namespace db
