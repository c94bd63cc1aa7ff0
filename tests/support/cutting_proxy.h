#pragma once
// A TCP relay on 127.0.0.1 in front of a local server that can break the
// connection at the worst moment: once armed, it passes on the client's
// first message that holds a marker (a COMMIT), lets the server answer it,
// throws the answer away and closes the connection. The client then does
// not know what the server did, as when a network fails during a commit.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class CuttingProxy {
public:
    explicit CuttingProxy(int targetPort);
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    int port() const { return port_; }
    void cutAfter(const std::string& marker);
    // Whether a connection was broken that way.
    bool cut() const { return cut_; }

private:
    void acceptLoop();
    void relay(int client);

    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> cut_{false};
    std::mutex mutex_;
    std::string marker_;
    std::vector<int> sockets_;
    std::vector<std::thread> threads_;
    std::thread acceptor_;
};

} // namespace testsupport
