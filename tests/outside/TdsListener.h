#pragma once

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace qz::test {

// A socket of this process, closed however the test leaves.
class Socket {
public:
    explicit Socket(int kind) : fd_(::socket(AF_INET, kind, 0)) {}
    ~Socket() { Close(); }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

    // Binds an IPv4 address and port (0: one the system picks); false when it cannot.
    bool Bind(const QString& address, int port) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        if (fd_ < 0 || ::inet_pton(AF_INET, address.toLatin1().constData(), &a.sin_addr) != 1) return false;
        return ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    int Port() const {
        sockaddr_in a{};
        socklen_t length = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
        return ntohs(a.sin_port);
    }

private:
    int fd_;
};

// Runs `serve` on its own thread until the test is done with it; `serve`
// polls the socket for a moment at a time and looks at `stop` in between.
template <class Serve>
class Serving {
public:
    explicit Serving(Serve serve) : thread_([this, serve] { serve(stop_); }) {}
    ~Serving() { Stop(); }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

inline bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 20) > 0;
}

// A stand-in for SQL Server that only notes whether a client arrives: it
// accepts one connection, stops listening, reads the client's first packet
// (a TDS pre-login has type 0x12) and hangs up. FreeTDS then tries again
// with older protocol versions, and is refused at once.
class TdsListener {
public:
    bool Listen(const QString& address, int port) {
        if (!socket_.Bind(address, port) || ::listen(socket_.fd(), 4) != 0) return false;
        port_ = socket_.Port();
        serving_.emplace([this](const std::atomic<bool>& stop) {
            while (!stop && !Readable(socket_.fd())) {
            }
            // A client that came and gave up before this thread got its turn
            // (a loaded machine) left its connection and first packet queued.
            if (!Readable(socket_.fd())) return;
            const int client = ::accept(socket_.fd(), nullptr, nullptr);
            socket_.Close();
            if (client < 0) return;
            for (int waits = 0; waits < 100 && !stop && !Readable(client); ++waits) {
            }
            unsigned char header[8] = {};
            if (::recv(client, header, sizeof header, 0) > 0) firstPacketType_ = header[0];
            ::close(client);
        });
        return true;
    }
    int Port() const { return port_; }
    // The type of the first packet a client sent (0x12: the pre-login); 0 when none came.
    int FirstPacketType() {
        if (serving_) serving_->Stop();
        return firstPacketType_;
    }

private:
    using Serve = std::function<void(const std::atomic<bool>&)>;
    Socket socket_{SOCK_STREAM};
    int port_ = 0;
    std::atomic<int> firstPacketType_{0};
    std::optional<Serving<Serve>> serving_;
};

// A stand-in for the SQL Server Browser service (UDP 1434): it notes the
// instance a client asks about and answers that it listens on a TCP port.
class BrowserListener {
public:
    bool Bind(const QString& address) { return socket_.Bind(address, 1434); }
    void Answer(int tcpPort) {
        serving_.emplace([this, tcpPort](const std::atomic<bool>& stop) {
            while (!stop && !Readable(socket_.fd())) {
            }
            if (!Readable(socket_.fd())) return;  // a request that came before this thread's turn is still queued
            char request[256] = {};
            sockaddr_in client{};
            socklen_t length = sizeof client;
            const ssize_t got = ::recvfrom(socket_.fd(), request, sizeof request - 1, 0,
                                           reinterpret_cast<sockaddr*>(&client), &length);
            // CLNT_UCAST_INST: 0x04, the instance's name, a zero.
            if (got < 2 || request[0] != 0x04) return;
            asked_ = QString::fromLatin1(request + 1);
            const QByteArray data = "ServerName;SRV;InstanceName;" + asked_.toLatin1() +
                                    ";IsClustered;No;Version;15.0.2000.5;tcp;" + QByteArray::number(tcpPort) + ";;";
            QByteArray answer;
            answer += char(0x05);  // SVR_RESP, then the data's length (little-endian) and the data
            answer += char(data.size() & 0xff);
            answer += char(data.size() >> 8);
            answer += data;
            ::sendto(socket_.fd(), answer.constData(), static_cast<size_t>(answer.size()), 0,
                     reinterpret_cast<sockaddr*>(&client), length);
        });
    }
    // The instance a client asked about; empty when none asked.
    QString Asked() {
        if (serving_) serving_->Stop();
        return asked_;
    }

private:
    using Serve = std::function<void(const std::atomic<bool>&)>;
    Socket socket_{SOCK_DGRAM};
    QString asked_;
    std::optional<Serving<Serve>> serving_;
};

}  // namespace qz::test
