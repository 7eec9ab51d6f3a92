// URL statics against a local HTTP server that the test starts, and the browser opener.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/Closure.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "platform/display/Event.h"
#include "platform/net/UrlLoader.h"

using plindex::Script;

namespace {

/// A one-thread HTTP server on 127.0.0.1 that answers every request with `body` and keeps what
/// it was sent.
class LocalServer {
public:
    explicit LocalServer(std::string body, int status = 200) : body_(std::move(body)), status_(status) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        listen(fd_, 8);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        for (;;) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string in;
            char buf[4096];
            for (;;) {
                const size_t head = in.find("\r\n\r\n");
                if (head != std::string::npos) {
                    const size_t cl = in.find("Content-Length: ");
                    const size_t need = cl == std::string::npos ? 0 : std::stoul(in.substr(cl + 16));
                    if (in.size() >= head + 4 + need) break;
                }
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                in.append(buf, size_t(n));
            }
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(in);
            }
            const std::string out = "HTTP/1.1 " + std::to_string(status_) + " X\r\nContent-Length: " +
                                    std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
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

/// Delivers answers until none is pending (the test's only wait: for the requests it started).
void deliverAll() {
    for (int i = 0; i < 2000 && platform::UrlLoader::pending() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        platform::UrlLoader::deliverCompleted();
    }
    ASSERT_EQ(platform::UrlLoader::pending(), 0) << "no answer came";
}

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
    EXPECT_TRUE(seen.empty()) << "nothing is delivered before the frame collects it";
    deliverAll();
    EXPECT_EQ(seen, std::vector<std::string>{"complete:hello"});

    Script::postToURL(server.url("/p"), core::Value("name=a b&score=10&odd=%26;"), recorder(seen));
    deliverAll();
    ASSERT_EQ(server.requests().size(), 2u);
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
    EXPECT_EQ(server.requests()[2].substr(server.requests()[2].find("\r\n\r\n") + 4), "");
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Script:0: Visited URL: null"});
}

TEST(ScriptUrl, FailuresCallNoHandler) {
    LocalServer server("gone", 404);
    std::vector<std::string> seen;
    Script::visitURL(server.url("/missing"), recorder(seen));
    deliverAll();
    EXPECT_TRUE(seen.empty());
}

TEST(ScriptUrl, OnlyHttpAndHttpsAreRequestedOrOpened) {
    std::vector<std::string> seen;
    const char* refused[] = {"file:///etc/passwd", "ftp://127.0.0.1/x", "javascript:alert(1)", "http://",
                             "https:///path", "http://a b", "gopher://x", "", "/etc/passwd", "http://x\n"};
    for (const char* url : refused) {
        core::LogCapture log;
        Script::visitURL(url, recorder(seen));
        Script::postToURL(url, core::Value("a=1"), recorder(seen));
        EXPECT_EQ(log.texts(), (std::vector<std::string>{"Script:0: Cannot open URL.", "Script:0: Cannot open URL."}))
            << url;
        EXPECT_THROW(Script::openURLInBrowser(url), core::ScriptError) << url;
    }
    EXPECT_EQ(platform::UrlLoader::pending(), 0);
    EXPECT_NO_THROW(platform::UrlLoader::checkAddress("HTTPS://example.org/a?b=c"));
}

TEST(ScriptUrl, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
    const auto dir = std::filesystem::temp_directory_path() / ("vostrik-opener-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "opener", out = dir / "args";
    {
        std::ofstream f(script);
        f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string saved = platform::Browser::opener;
    platform::Browser::opener = script.string();
    const std::string url = "http://example.org/a?b=1;touch%20x&c=$(id)`id`'\"|x";
    const int pid = platform::Browser::open(url);
    int status = 0;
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
    while (wait(nullptr) > 0) {
    }
    std::ifstream tweet(out);
    std::getline(tweet, count);
    std::getline(tweet, arg);
    EXPECT_EQ(arg, "https://twitter.com/home?status=Hi%20%26%20bye%20%C3%A9");
    std::filesystem::remove_all(dir);
}

}  // namespace
