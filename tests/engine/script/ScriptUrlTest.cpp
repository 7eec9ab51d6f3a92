// URL statics against a local HTTP server that the test starts, and the browser opener.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/Closure.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "platform/assets/PngImage.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Event.h"
#include "platform/net/UrlLoader.h"

// Exercises the script URL calls and the loader beneath them by real exchanges over loopback.
// Servers run on threads of their own, or as a child process for https, while outcomes reach the
// listeners when the test thread calls `deliverCompleted`. Handlers append what they get to a
// local vector, which the test compares once nothing is pending. `UrlLoader::limits` and
// `Browser::opener` are process-wide settings, so a test assigns them before it starts the request
// or command that depends on them.
extern char** environ;

using plindex::Script;

namespace {

/// A listening socket on 127.0.0.1 at a port the system picks; `port` gets it.
int listenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves `sin_port` at 0, which asks `bind` for a free port, so servers
    // can run side by side without agreeing on numbers.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // `getsockname` reads `len` as the room available and writes back the size used, so it has to
    // be set before the call. The port it reports is in network byte order, hence `ntohs`.
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    // From here the kernel queues connections, so a client may connect before the server's thread
    // has reached its first `accept`.
    listen(fd, 8);
    return fd;
}

/// A one-thread HTTP server on 127.0.0.1 that answers every request with `body` and keeps what
/// it was sent.
class LocalServer {
public:
    // The socket is opened before the thread starts, because `serve` reads `fd_` at once and `url`
    // needs `port_` as soon as the constructor returns. The thread keeps `this`, so the server has
    // to stay at its address while it runs.
    explicit LocalServer(std::string body, int status = 200) : body_(std::move(body)), status_(status) {
        fd_ = listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    // The shutdown makes a blocked `accept` fail, which is how `serve` comes to return. Without it
    // the join could wait forever.
    ~LocalServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // Hands out a copy made under the lock, since the server thread may append another request
    // while the test looks at the list.
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Takes one connection at a time: reads a whole request, records it, answers and closes. A
    // second client waits in the listen queue meanwhile.
    void serve() {
        for (;;) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string in;
            char buf[4096];
            for (;;) {
                // A request may arrive in several pieces, so the end of the head is searched for
                // again after each `recv`.
                const size_t head = in.find("\r\n\r\n");
                if (head != std::string::npos) {
                    const size_t cl = in.find("Content-Length: ");
                    // Skips the 16 characters of the header's name, colon and space; `stoul` stops
                    // at the line end. For the form post below the body is 28 bytes, so reading
                    // stops once the text reaches `head + 4 + 28`. Without the header the request
                    // ends at the blank line.
                    const size_t need = cl == std::string::npos ? 0 : std::stoul(in.substr(cl + 16));
                    if (in.size() >= head + 4 + need) break;
                }
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                // The client closed or the read failed: whatever came so far is still recorded and
                // answered.
                if (n <= 0) break;
                in.append(buf, size_t(n));
            }
            {
                // Recorded before the answer goes out, so a test that has received its answer is
                // sure to find the request in `requests()`.
                std::lock_guard lock(mutex_);
                requests_.push_back(in);
            }
            // The length is counted from the body's bytes, so a PNG holding zero bytes goes out
            // whole. `Connection: close` tells the client not to reuse the socket, which is closed
            // right after.
            const std::string out = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: " +
                                    std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
            // With `MSG_NOSIGNAL` a client that has already gone makes `send` fail instead of
            // raising SIGPIPE, which would end the whole test program.
            send(c, out.data(), out.size(), MSG_NOSIGNAL);
            close(c);
        }
    }
    std::string body_;
    int status_;
    int fd_ = -1, port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

/// A server on 127.0.0.1 that hands each connection, once the request head is read, to `answer`
/// on a thread of its own. `closeAll` (and the destructor) end every connection still open.
class ScriptedServer {
public:
    explicit ScriptedServer(std::function<void(int client)> answer) : answer_(std::move(answer)) {
        fd_ = listenOnLoopback(port_);
        thread_ = std::thread([this] { serve(); });
    }
    // The order matters. The accept thread is joined first, so `handlers_` can no longer grow
    // while it is walked; then the handlers, which still use their sockets; the descriptors are
    // closed last.
    ~ScriptedServer() {
        closeAll();
        thread_.join();
        for (std::thread& t : handlers_) t.join();
        for (int c : clients_) close(c);
        close(fd_);
    }
    // Shuts the sockets down but leaves them open: blocked `recv` and `send` calls return, while
    // the descriptor numbers stay reserved for the handlers still holding them. A second call, as
    // from the destructor after a test has called it, does no harm.
    void closeAll() {
        shutdown(fd_, SHUT_RDWR);
        std::lock_guard lock(mutex_);
        for (int c : clients_) shutdown(c, SHUT_RDWR);
    }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    /// Answers: a body that never ends, one byte every 50 ms, and nothing at all.
    static void endless(int c) {
        // No Content-Length is sent, so the client can take the end of the connection as the only
        // end of the body, and cannot know the size in advance.
        const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        const std::string chunk(16384, 'x');
        if (send(c, head.data(), head.size(), MSG_NOSIGNAL) < 0) return;
        // Runs until `send` fails, either because the client dropped the transfer or because
        // `closeAll` shut the socket.
        while (send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
        }
    }
    // Sends about 20 bytes a second, roughly 4 in 200 ms. The connection is plainly alive, so a
    // limit on idle time alone would not catch it; a limit on speed does.
    static void dribble(int c) {
        const std::string head = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
        if (send(c, head.data(), head.size(), MSG_NOSIGNAL) < 0) return;
        while (send(c, "x", 1, MSG_NOSIGNAL) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Reads and discards until the client leaves or `closeAll` shuts the socket, which makes
    // `recv` return 0 or less.
    static void silent(int c) {
        char buf[256];
        while (recv(c, buf, sizeof buf, 0) > 0) {
        }
    }

private:
    void serve() {
        for (;;) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            // Held until the handler is stored, so `closeAll` sees a consistent list of clients.
            // Handlers do not take this lock themselves.
            std::lock_guard lock(mutex_);
            clients_.push_back(c);
            // `c` is captured by value, because the loop's variable is gone by the time the thread
            // uses it.
            handlers_.emplace_back([this, c] {
                std::string in;
                char buf[4096];
                while (in.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t n = recv(c, buf, sizeof buf, 0);
                    // A client that leaves before its head is complete gets no answer at all.
                    if (n <= 0) return;
                    in.append(buf, size_t(n));
                }
                answer_(c);
                // Ends the answer for the client, but leaves the close to the destructor. A close
                // here would free the number for reuse while `clients_` still lists it, and
                // `closeAll` could then shut an unrelated socket.
                shutdown(c, SHUT_RDWR);
            });
        }
    }
    std::function<void(int)> answer_;
    int fd_ = -1, port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<int> clients_;
    std::vector<std::thread> handlers_;
};

/// Delivers answers until none is pending (the test's only wait: for the requests it started).
void deliverAll() {
    // Gives up after 2000 rounds of 5 ms, about 10 seconds, so a lost answer fails the test
    // instead of hanging it.
    for (int i = 0; i < 2000 && platform::UrlLoader::pending() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::UrlLoader::deliverCompleted();
    }
    // An ASSERT in a helper leaves the helper alone: the calling test is marked as failed but goes
    // on with its next line.
    ASSERT_EQ(platform::UrlLoader::pending(), 0) << "no answer came";
}

/// Starts a request whose outcome ("complete:<data>" or "ioError:<error>") lands in `seen`.
core::Ref<platform::UrlLoader> load(const std::string& url, std::vector<std::string>& seen) {
    // The listeners keep a reference to `seen`, so the vector has to outlive the request. The
    // tests below drop the returned loader and still expect the outcome.
    auto loader = platform::UrlLoader::load({url, "GET", ""});
    for (const char* type : {platform::UrlLoader::COMPLETE, platform::UrlLoader::IO_ERROR}) {
        loader->addEventListener(type, core::Value(core::Closure::make([&seen](std::span<const core::Value> args) {
                                     auto event = args[0].as<platform::Event>();
                                     auto l = std::static_pointer_cast<platform::UrlLoader>(event->target);
                                     // An error text takes the place of the data when there is
                                     // one, so a single string tells both outcomes apart, such as
                                     // "complete:hello" or "ioError:the answer is larger than 4096
                                     // bytes".
                                     seen.push_back(event->type + ":" + (l->error.empty() ? l->data : l->error));
                                     return core::Value();
                                 })));
    }
    return loader;
}

// Makes a handler to pass to the Script calls, which notes the event type and the loaded data. It
// holds `seen` by reference, as `load` does.
core::Value recorder(std::vector<std::string>& seen) {
    return core::Value(core::Closure::make([&seen](std::span<const core::Value> args) {
        auto event = args[0].as<platform::Event>();
        auto loader = std::static_pointer_cast<platform::UrlLoader>(event->target);
        seen.push_back(event->type + ":" + loader->data);
        return core::Value();
    }));
}

TEST(ScriptUrl, RequestsAreAnsweredOnTheCallingThread) {
    LocalServer server("hello");
    std::vector<std::string> seen;
    Script::visitURL(server.url("/a?x=1"), recorder(seen));
    // The answer may already have arrived on loopback, yet it must wait for the delivery call; a
    // handler run from another thread would show up here.
    EXPECT_TRUE(seen.empty()) << "nothing is delivered before the frame collects it";
    deliverAll();
    EXPECT_EQ(seen, std::vector<std::string>{"complete:hello"});

    // The pairs are form-encoded one by one: the space becomes `+`, `;` becomes `%3B`, and the
    // `%26` already there stays `%26` instead of turning into `%2526`.
    Script::postToURL(server.url("/p"), core::Value("name=a b&score=10&odd=%26;"), recorder(seen));
    deliverAll();
    ASSERT_EQ(server.requests().size(), 2u);
    // `rfind(text, 0)` can match at position 0 alone, so a result of 0 means that the string
    // starts with the text.
    EXPECT_EQ(server.requests()[0].rfind("GET /a?x=1 HTTP/1.1", 0), 0u);
    const std::string post = server.requests()[1];
    EXPECT_EQ(post.rfind("POST /p HTTP/1.1", 0), 0u);
    EXPECT_NE(post.find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(post.substr(post.find("\r\n\r\n") + 4), "name=a+b&score=10&odd=%26%3B");
    EXPECT_EQ(seen.back(), "complete:hello");

    // No data and no handler: an empty POST, and the default handler's line.
    core::LogCapture log;
    Script::postToURL(server.url("/q"));
    deliverAll();
    // The body is what follows the blank line; the 4 skips its two line ends.
    EXPECT_EQ(server.requests()[2].substr(server.requests()[2].find("\r\n\r\n") + 4), "");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Script:0: Visited URL: null"});
}

TEST(ScriptUrl, TheDefaultHandlerLoadsARequestThatIsItsEventsTarget) {
    LocalServer server("again");
    // A request made by name, handed in as an event's target: a new loader starts it.
    auto request = core::Registry::create("platform.net.URLRequest", std::vector<core::Value>{core::Value(server.url("/r"))});
    // Setting the method and data by name goes through the registry, the way a script would fill
    // in its request.
    core::Registry::set(*request, "method", core::Value("POST"));
    core::Registry::set(*request, "data", core::Value("k=v"));
    auto event = std::make_shared<platform::Event>("custom");
    event->target = request;
    core::LogCapture log;
    Script::defaultURLHandler(core::Value(event));
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Script:0: Visited URL: null"}) << "no answer has come yet";
    deliverAll();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("POST /r HTTP/1.1", 0), 0u);
    EXPECT_EQ(server.requests()[0].substr(server.requests()[0].find("\r\n\r\n") + 4), "k=v");

    // Any other target (or none) loads nothing.
    event->target = std::make_shared<platform::Event>("other");
    // The next check reads `pending()` directly, without delivering first, so a request started by
    // either call would still be counted there.
    Script::defaultURLHandler(core::Value(event));
    Script::defaultURLHandler(core::Value());
    EXPECT_EQ(platform::UrlLoader::pending(), 0);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(ScriptUrl, FailuresCallNoHandler) {
    LocalServer server("gone", 404);
    std::vector<std::string> seen;
    Script::visitURL(server.url("/missing"), recorder(seen));
    // Delivering first is what gives the next check its meaning: before that, `seen` would be
    // empty even if the 404 answer did reach the handler.
    deliverAll();
    EXPECT_TRUE(seen.empty());
}

TEST(ScriptUrl, ImagesLoadFromAnAddressAndFailuresAreNotReported) {
    const uint32_t pixels[] = {0xFF112233, 0x80FFFFFF};
    LocalServer png(platform::PngImage::encode(2, 1, pixels));
    std::vector<core::Ref<platform::BitmapData>> images;
    const core::Value keep(core::Closure::make([&images](std::span<const core::Value> args) {
        images.push_back(args[0].as<platform::BitmapData>());
        return core::Value();
    }));
    // Captures from the first load to the end of the test, so the final check also shows that the
    // successful image logged nothing.
    core::LogCapture log;
    Script::loadImageFromURL(png.url("/a.png"), keep);
    deliverAll();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->width(), 2);
    EXPECT_EQ(images[0]->getPixel32(0, 0), 0xFF112233u);

    // A refused address, an error status and a body that is no image: no callback, no log line.
    LocalServer missing("gone", 404), text("not an image");
    // Refused without a log line, unlike `visitURL` and `postToURL`, which report an address of
    // this kind as "Cannot open URL.".
    Script::loadImageFromURL("file:///etc/passwd", keep);
    Script::loadImageFromURL(missing.url("/b.png"), keep);
    Script::loadImageFromURL(text.url("/c.png"), keep);
    deliverAll();
    EXPECT_EQ(images.size(), 1u);
    EXPECT_TRUE(log.lines().empty()) << ::testing::PrintToString(log.texts());
}

TEST(ScriptUrl, AnswersBeyondTheBodyLimitEndAsIoErrors) {
    platform::UrlLimits limits;
    // The limit is inclusive: a body of exactly 4096 bytes completes and one of 4097 is refused.
    // The endless server announces no length, so there the limit has to work on the bytes as they
    // arrive.
    limits.maxBody = 4096;
    platform::UrlLoader::limits = limits;
    ScriptedServer endless(ScriptedServer::endless);
    LocalServer announced(std::string(4097, 'x')), fits(std::string(4096, 'y'));
    std::vector<std::string> seen;
    load(endless.url(), seen);
    // Each request is finished before the next starts. Run together, they could end in any order
    // and `seen` could not be compared as a list.
    deliverAll();
    load(announced.url(), seen);
    deliverAll();
    load(fits.url(), seen);
    deliverAll();
    const std::string refused = "ioError:the answer is larger than 4096 bytes";
    EXPECT_EQ(seen, (std::vector<std::string>{refused, refused, "complete:" + std::string(4096, 'y')}));
}

TEST(ScriptUrl, ASilentServerHoldsUpOnlyItsOwnRequests) {
    ScriptedServer silent(ScriptedServer::silent);
    LocalServer quick("hello");
    std::vector<std::string> seen;
    load(silent.url(), seen);
    load(quick.url(), seen);
    // `deliverAll` would not do here: it waits for nothing to be pending, and the silent request
    // stays pending until the server hangs up. This loop stops at the first outcome instead.
    for (int i = 0; i < 2000 && seen.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::UrlLoader::deliverCompleted();
    }
    EXPECT_EQ(seen, std::vector<std::string>{"complete:hello"});
    EXPECT_EQ(platform::UrlLoader::pending(), 1);
    silent.closeAll();  // the server hangs up without an answer
    deliverAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].rfind("ioError:", 0), 0u) << seen[1];
}

TEST(ScriptUrl, StalledTransfersAreStopped) {
    platform::UrlLimits limits;
    // A transfer is given up when fewer than 1024 bytes come in 200 ms. Both servers fall below
    // that, one with nothing and the other with about 4 bytes.
    limits.lowSpeedBytes = 1024;
    limits.lowSpeedTime = std::chrono::milliseconds(200);
    platform::UrlLoader::limits = limits;
    ScriptedServer silent(ScriptedServer::silent), dribbling(ScriptedServer::dribble);
    std::vector<std::string> seen;
    load(silent.url(), seen);
    load(dribbling.url(), seen);
    deliverAll();
    ASSERT_EQ(seen.size(), 2u);
    // Both requests end with the same text, so it does not matter which of them is stopped first.
    for (const std::string& s : seen) EXPECT_EQ(s, "ioError:the transfer stalled: fewer than 1024 bytes in 200 ms");
}

/// An https server on 127.0.0.1 (the openssl command's test server) that sends the files of a
/// folder as whole answers, with a certificate made for the test.
class TlsServer {
public:
    TlsServer() {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("vostrik-tls-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        // `-nodes` leaves the key unencrypted, so no passphrase is asked for. The address is given
        // as a subjectAltName because the URLs name the host by IP. If the command is missing or
        // fails, `port_` stays 0 and `ready()` is false.
        if (run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-subj",
                 "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "1", "-keyout", "key.pem",
                 "-out", "cert.pem"}) != 0)
            return;
        // Port 0 lets the system choose. With `-HTTP` the server sends files from its working
        // directory as they are, headers included, which is why `serve` writes whole answers.
        pid_ = spawn({"openssl", "s_server", "-cert", "cert.pem", "-key", "key.pem", "-accept", "0", "-HTTP"});
        for (int i = 0; i < 1000 && pid_ > 0 && port_ == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream out(dir_ / "out.txt");
            std::string line;
            while (std::getline(out, line))
                if (line.rfind("ACCEPT ", 0) == 0) port_ = std::stoi(line.substr(line.rfind(':') + 1));
        }
    }
    ~TlsServer() {
        // The test matters because a failed spawn leaves -1 here, and `kill(-1, ...)` would signal
        // every process the user may signal. Waiting for the child also leaves none behind for the
        // later test that waits for all children.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ec;
        // The overload with an error code does not throw for a failed removal, which a destructor
        // must not let out.
        std::filesystem::remove_all(dir_, ec);
    }
    bool ready() const { return port_ != 0; }
    // The certificate is self-signed, so it also serves as the authority that the client checks it
    // against.
    std::string caFile() const { return (dir_ / "cert.pem").string(); }
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    /// The whole answer to a request for `path`: status line, headers and body.
    void serve(const std::string& path, const std::string& answer) const { std::ofstream(dir_ / path) << answer; }

private:
    // Takes the arguments by value because `argv` needs writable pointers; they point into these
    // strings, which live until the child has been started.
    pid_t spawn(std::vector<std::string> args) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The actions run in this order in the child: the change of folder comes first, so the
        // relative "out.txt" lands in `dir_`, and standard error is then joined to the file
        // already opened. O_TRUNC drops the previous command's output.
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, "out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = 0;
        // Looks the command up in PATH and returns an error number, not -1 with errno, so 0 is the
        // one sign of success.
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }
    // Waits for the command and returns its exit code, or -1 if it could not start or was ended by
    // a signal.
    int run(std::vector<std::string> args) {
        const pid_t pid = spawn(std::move(args));
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST(ScriptUrl, HttpsIsRedirectedOnlyToHttps) {
    TlsServer tls;
    if (!tls.ready()) GTEST_SKIP() << "the openssl command is needed for a local https server";
    LocalServer plain("in the clear");
    tls.serve("down", "HTTP/1.0 302 Found\r\nLocation: " + plain.url() + "\r\nContent-Length: 0\r\n\r\n");
    tls.serve("up", "HTTP/1.0 302 Found\r\nLocation: " + tls.url("/secure") + "\r\nContent-Length: 0\r\n\r\n");
    tls.serve("secure", "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecure");
    platform::UrlLimits limits;
    // Without this the loader would have no reason to accept the self-signed certificate, and the
    // redirect that should succeed would fail as well.
    limits.caFile = tls.caFile();
    platform::UrlLoader::limits = limits;
    std::vector<std::string> seen;
    load(tls.url("/up"), seen);
    deliverAll();
    load(tls.url("/down"), seen);
    deliverAll();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "complete:secure");
    EXPECT_EQ(seen[1].rfind("ioError:", 0), 0u) << seen[1];
    // The failed outcome is not proof enough: the request could have gone out and failed later, so
    // the plain server's own record is checked.
    EXPECT_TRUE(plain.requests().empty()) << "an https request went on over plain http";
}

TEST(ScriptUrl, OnlyHttpAndHttpsAreRequestedOrOpened) {
    std::vector<std::string> seen;
    // Covers other schemes, addresses without a host, a space or line end within the address, the
    // empty string and a bare path.
    const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "http://",
                             "https:///path", "http://a b", "gopher://x", "", "/etc/passwd", "http://x\n"};
    for (const char* url : refused) {
        core::LogCapture log;
        Script::visitURL(url, recorder(seen));
        Script::postToURL(url, core::Value("a=1"), recorder(seen));
        // Two lines, one from the visit and one from the post. These two merely log a refused
        // address, while `openURLInBrowser` throws.
        EXPECT_EQ(log.texts(), (std::vector<std::string>{"Script:0: Cannot open URL.", "Script:0: Cannot open URL."}))
            << url;
        EXPECT_THROW(Script::openURLInBrowser(url), core::ScriptError) << url;
    }
    EXPECT_EQ(platform::UrlLoader::pending(), 0);
    // The scheme is compared without regard to case.
    EXPECT_NO_THROW(platform::UrlLoader::checkAddress("HTTPS://example.org/a?b=c"));
}

TEST(ScriptUrl, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    const auto dir = std::filesystem::temp_directory_path() / ("vostrik-opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "opener", out = dir / "args";
    {
        // The inner block closes the file before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream f(script);
        f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string saved = platform::Browser::opener;
    platform::Browser::opener = script.string();
    // A shell would cut this at `;`, `&` and `|` and would run `id`; it arrives unchanged only if
    // it is passed on directly.
    const std::string url = "http://example.org/a?b=1;touch%20x&c=$(id)`id`'\"|x";
    const int pid = platform::Browser::open(url);
    int status = 0;
    // The arguments file is complete once the child has exited, so it is read after this.
    waitpid(pid, &status, 0);
    platform::Browser::opener = saved;
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);

    platform::Browser::opener = script.string();
    Script::simpleTweet("Hi & bye", "é");
    platform::Browser::opener = saved;
    // `simpleTweet` gives no process id here, so the loop reaps children until `wait` returns -1
    // because none is left. Any other child still running would hold it up.
    while (wait(nullptr) > 0) {
    }
    std::ifstream tweet(out);
    std::getline(tweet, count);
    std::getline(tweet, arg);
    // The two texts are joined by a space and escaped byte by byte: `&` becomes `%26`, and `é` is
    // two bytes in UTF-8, `%C3%A9`.
    EXPECT_EQ(arg, "https://twitter.com/home?status=Hi%20%26%20bye%20%C3%A9");
    std::filesystem::remove_all(dir);
}

}  // namespace
