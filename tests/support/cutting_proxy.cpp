/*
 * Forwards bytes between local clients and a target port, with one thread accepting and one more
 * for each connection. Arming it sets a marker that the connection threads look for in client
 * data; the one that finds it drops the next server reply and closes both ends. The mutex guards
 * the marker, the open sockets and the thread list, which these threads share with the owner.
 */
#include "support/cutting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {
namespace {

// Loops because send may take only part of the data; MSG_NOSIGNAL turns a closed peer into a false
// result instead of a SIGPIPE that would end the test process.
bool sendAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(size), MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

CuttingProxy::CuttingProxy(int targetPort) : targetPort_(targetPort) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back.
    addr.sin_port = 0;
    socklen_t length = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        throw std::runtime_error("relay: no port on 127.0.0.1");
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

CuttingProxy::~CuttingProxy() {
    // Set before the shutdowns, so that a thread they wake sees it and leaves its loop.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    {
        std::lock_guard lock(mutex_);
        for (int fd : sockets_) ::shutdown(fd, SHUT_RDWR);
    }
    // The acceptor is joined first because it alone adds to threads_. The mutex must be free by
    // now, since each relay takes it to finish.
    acceptor_.join();
    for (auto& t : threads_) t.join();
    ::close(listener_);
}

void CuttingProxy::cutAfter(const std::string& marker) {
    std::lock_guard lock(mutex_);
    marker_ = marker;
}

void CuttingProxy::acceptLoop() {
    while (!stopping_) {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        std::lock_guard lock(mutex_);
        threads_.emplace_back([this, client] { relay(client); });
    }
}

void CuttingProxy::relay(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(targetPort_));
    {
        std::lock_guard lock(mutex_);
        sockets_.push_back(client);
        sockets_.push_back(server);
    }
    if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        bool cutting = false;
        char buffer[65536];
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        // The 200 ms timeout makes an idle connection check stopping_ again.
        while (!stopping_ && ::poll(fds, 2, 200) >= 0) {
            if (fds[0].revents) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                {
                    std::lock_guard lock(mutex_);
                    // The marker has to arrive whole within one read to be found.
                    if (!marker_.empty() && std::string(buffer, static_cast<size_t>(n)).find(marker_) != std::string::npos) {
                        // Clearing it makes the cut happen once; later connections pass normally
                        // until cutAfter is called again.
                        marker_.clear();
                        cutting = true;
                    }
                }
                // The marked message is still forwarded, so the server acts on it.
                if (!sendAll(server, buffer, n)) break;
            }
            if (fds[1].revents) {
                const ssize_t n = ::recv(server, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                if (cutting) {
                    // The server has answered: its work is done and the
                    // client never hears of it.
                    cut_ = true;
                    break;
                }
                if (!sendAll(client, buffer, n)) break;
            }
        }
    }
    // Closing and erasing under one lock keeps the destructor from shutting down a descriptor
    // number that has been reused.
    std::lock_guard lock(mutex_);
    ::shutdown(client, SHUT_RDWR);
    ::shutdown(server, SHUT_RDWR);
    ::close(client);
    ::close(server);
    std::erase(sockets_, client);
    std::erase(sockets_, server);
}

} // namespace testsupport
