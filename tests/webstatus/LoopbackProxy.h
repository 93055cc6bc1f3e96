#pragma once
// A TCP relay on 127.0.0.1 in front of a local server, for trying the web
// status link as it behaves over a network: every byte can be held back a
// fixed time in each direction (a slow link), or the relay can go silent
// and pass nothing on while keeping every connection open (a server or a
// network that stops answering without closing anything).
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class LoopbackProxy {
  public:
    // Relays to targetPort on 127.0.0.1; delayMs holds each direction back.
    explicit LoopbackProxy(int targetPort, int delayMs = 0)
        : m_target(targetPort), m_delay(delayMs) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = Loopback(0);
        socklen_t len = sizeof a;
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        m_port = ntohs(a.sin_port);
        m_threads.emplace_back([this] { AcceptLoop(); });
    }
    ~LoopbackProxy() {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
        // Every thread has ended: no one uses the sockets any more.
        for (int fd : m_fds)
            ::close(fd);
        ::close(m_listen);
    }
    LoopbackProxy(const LoopbackProxy &) = delete;
    LoopbackProxy &operator=(const LoopbackProxy &) = delete;

    int Port() const { return m_port; } // 0 when the relay could not listen
    void SetSilent(bool silent) { m_silent = silent; }

  private:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        std::vector<char> bytes; // empty: the sender closed
    };
    struct Queue {
        std::mutex m;
        std::condition_variable cv;
        std::deque<Chunk> chunks;
    };

    int m_target, m_delay, m_listen = -1, m_port = 0;
    std::atomic<bool> m_stop{false}, m_silent{false};
    std::vector<std::thread> m_threads; // touched by the accepting thread only, then joined
    std::vector<int> m_fds;
    std::mutex m_queuesLock;
    std::deque<Queue> m_queues;

    static sockaddr_in Loopback(int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port));
        return a;
    }

    // Waits for fd to be readable, a tenth of a second at a time, until the
    // relay stops.
    bool Readable(int fd) {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0)
                return true;
        }
        return false;
    }

    static void WriteAll(int fd, const char *data, size_t size) {
        while (size > 0) {
            const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            data += n;
            size -= size_t(n);
        }
    }

    void AcceptLoop() {
        std::vector<std::thread> pumps;
        while (Readable(m_listen)) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = Loopback(m_target);
            if (::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                ::close(client);
                ::close(server);
                continue;
            }
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            m_fds.push_back(client);
            m_fds.push_back(server);
            for (auto [from, to] : {std::pair{client, server}, std::pair{server, client}}) {
                if (m_delay <= 0) {
                    pumps.emplace_back([this, from, to] { Pump(from, to, nullptr); });
                } else {
                    Queue *q;
                    {
                        std::lock_guard<std::mutex> l(m_queuesLock);
                        q = &m_queues.emplace_back();
                    }
                    pumps.emplace_back([this, from, to, q] { Pump(from, to, q); });
                    pumps.emplace_back([this, to, q] { Deliver(to, *q); });
                }
            }
        }
        for (std::thread &t : pumps)
            t.join();
    }

    // Reads from one side; passes the bytes on at once, or through the
    // queue when delayed; drops them while silent.
    void Pump(int from, int to, Queue *q) {
        std::vector<char> buf(65536);
        for (;;) {
            ssize_t n = Readable(from) ? ::recv(from, buf.data(), buf.size(), 0) : 0;
            if (n > 0 && m_silent)
                continue;
            if (!q) {
                if (n <= 0) {
                    ::shutdown(to, SHUT_WR);
                    return;
                }
                WriteAll(to, buf.data(), size_t(n));
                continue;
            }
            Chunk c{Clock::now() + std::chrono::milliseconds(m_delay), {}};
            if (n > 0)
                c.bytes.assign(buf.begin(), buf.begin() + n);
            {
                std::lock_guard<std::mutex> l(q->m);
                q->chunks.push_back(std::move(c));
            }
            q->cv.notify_one();
            if (n <= 0)
                return;
        }
    }

    void Deliver(int to, Queue &q) {
        for (;;) {
            Chunk c;
            {
                std::unique_lock<std::mutex> l(q.m);
                q.cv.wait(l, [&] { return !q.chunks.empty(); });
                c = std::move(q.chunks.front());
                q.chunks.pop_front();
            }
            if (c.bytes.empty()) {
                ::shutdown(to, SHUT_WR);
                return;
            }
            std::this_thread::sleep_until(c.due);
            WriteAll(to, c.bytes.data(), c.bytes.size());
        }
    }
};
