#pragma once
// Peers on 127.0.0.1 that cpp-httplib cannot play: a service that answers
// with exact bytes of its own, and a listener whose queue is full, so a new
// connection is never accepted.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace nettest {

inline int listenOnLoopback(int backlog, int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("no socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

// Starts a connection without waiting for it to be accepted.
inline int startConnection(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    return fd;
}

// Accepts one connection, reads the request head and writes `answer` as is
// (with perByte, one byte at a time with that pause between them: a server
// that keeps a connection alive without ever finishing).
class RawService {
public:
    explicit RawService(std::string answer, std::chrono::milliseconds perByte = std::chrono::milliseconds(0)) {
        listener_ = listenOnLoopback(1, port_);
        thread_ = std::thread([this, perByte, answer = std::move(answer)] {
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            std::string head;
            char buf[1024];
            while (head.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<std::size_t>(n));
            }
            if (perByte.count() == 0) {
                ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            } else {
                for (char c : answer) {
                    if (stop_ || ::send(fd, &c, 1, MSG_NOSIGNAL) != 1) break;
                    std::this_thread::sleep_for(perByte);
                }
            }
            ::close(fd);
        });
    }
    ~RawService() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR); // wakes accept when no client came
        thread_.join();
        ::close(listener_);
    }
    RawService(const RawService&) = delete;
    RawService& operator=(const RawService&) = delete;
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A listener that never accepts, its queue filled by connections of its own:
// the kernel then leaves a new connection attempt unanswered.
class FullListener {
public:
    FullListener() {
        listener_ = listenOnLoopback(0, port_);
        for (int i = 0; i < 4; ++i) fillers_.push_back(startConnection(port_));
    }
    ~FullListener() {
        for (int fd : fillers_) ::close(fd);
        ::close(listener_);
    }
    FullListener(const FullListener&) = delete;
    FullListener& operator=(const FullListener&) = delete;
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

} // namespace nettest
