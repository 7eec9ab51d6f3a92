#include "platform/net/UrlLoader.h"

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "platform/display/Event.h"
#include "platform/net/PercentEncoding.h"

extern char** environ;

namespace platform {

struct UrlLoader::Job {
    UrlRequest request;
    std::atomic<bool> done{false};
    int status = 0;
    std::string body;
    std::string error;
};

namespace {

/// One thread performs the requests in order; the frame thread only queues and collects.
class Worker {
public:
    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        ready_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void push(std::shared_ptr<UrlLoader::Job> job) {
        std::lock_guard lock(mutex_);
        if (!thread_.joinable()) {
            curl_global_init(CURL_GLOBAL_DEFAULT);
            thread_ = std::thread([this] { run(); });
        }
        queue_.push_back(std::move(job));
        ready_.notify_one();
    }

    /// Loaders waiting for delivery (frame thread only).
    std::vector<core::Ref<UrlLoader>> pending;

private:
    void run() {
        for (;;) {
            std::shared_ptr<UrlLoader::Job> job;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            perform(*job);
            job->done.store(true, std::memory_order_release);
        }
    }

    static size_t collect(char* data, size_t size, size_t count, void* out) {
        static_cast<std::string*>(out)->append(data, size * count);
        return size * count;
    }

    static int progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* w = static_cast<Worker*>(self);
        std::lock_guard lock(w->mutex_);
        return w->stop_ ? 1 : 0;  // non-zero aborts the transfer when the program ends
    }

    void perform(UrlLoader::Job& job) {
        CURL* curl = curl_easy_init();
        if (!curl) {
            job.error = "no transfer handle";
            return;
        }
        const UrlRequest& r = job.request;
        curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
        // Redirects, too, may only lead to http or https.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Worker::collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &job.body);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Worker::progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        std::string body;
        if (r.method == "POST") {
            body = UrlLoader::encodeVariables(r.variables);
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
        }
        const CURLcode rc = curl_easy_perform(curl);
        if (rc == CURLE_OK) {
            long code = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
            job.status = int(code);
        } else {
            job.error = curl_easy_strerror(rc);
        }
        curl_easy_cleanup(curl);
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::shared_ptr<UrlLoader::Job>> queue_;
    std::thread thread_;
    bool stop_ = false;
};

Worker& worker() {
    static Worker w;
    return w;
}

bool startsWithNoCase(const std::string& s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

void UrlLoader::checkAddress(const std::string& url) {
    const bool https = startsWithNoCase(url, "https://");
    const size_t rest = https ? 8 : 7;
    bool ok = (https || startsWithNoCase(url, "http://")) && url.size() > rest && url[rest] != '/';
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7F) ok = false;
    if (!ok) throw core::ScriptError("Only http and https addresses can be loaded or opened: " + url);
}

std::string UrlLoader::encodeVariables(const std::string& variables) {
    std::string out;
    std::string_view rest = variables;
    while (!rest.empty()) {
        const size_t amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        const size_t eq = pair.find('=');
        if (!out.empty()) out += '&';
        out += percentEncode(percentDecode(pair.substr(0, eq)), true);
        out += '=';
        if (eq != std::string_view::npos) out += percentEncode(percentDecode(pair.substr(eq + 1)), true);
    }
    return out;
}

UrlLoader::UrlLoader(UrlRequest r) : request(std::move(r)) {
    if (request.method != "POST") request.method = "GET";
}

core::Ref<UrlLoader> UrlLoader::load(UrlRequest request) {
    checkAddress(request.url);
    auto loader = std::make_shared<UrlLoader>(std::move(request));
    loader->job_ = std::make_shared<Job>();
    loader->job_->request = loader->request;
    worker().pending.push_back(loader);
    worker().push(loader->job_);
    return loader;
}

UrlLoader::~UrlLoader() = default;

void UrlLoader::deliverCompleted() {
    std::vector<core::Ref<UrlLoader>>& pending = worker().pending;
    std::vector<core::Ref<UrlLoader>> done;
    for (size_t i = 0; i < pending.size();) {
        if (pending[i]->job_->done.load(std::memory_order_acquire)) {
            done.push_back(std::move(pending[i]));
            pending.erase(pending.begin() + std::ptrdiff_t(i));
        } else {
            ++i;
        }
    }
    // Listeners may start new requests; those wait for the next delivery.
    for (const core::Ref<UrlLoader>& loader : done) {
        Job& job = *loader->job_;
        loader->data = std::move(job.body);
        loader->status = job.status;
        loader->error = std::move(job.error);
        const bool ok = loader->error.empty() && loader->status >= 200 && loader->status < 300;
        auto event = std::make_shared<Event>(ok ? COMPLETE : IO_ERROR);
        event->target = loader;
        loader->dispatchEvent(event);
    }
}

int UrlLoader::pending() {
    return int(worker().pending.size());
}

int Browser::open(const std::string& url) {
    UrlLoader::checkAddress(url);
    // Reap the openers started here that have ended since (and only those).
    static std::vector<pid_t> started;
    std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    std::string program = opener;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) throw core::ScriptError("Cannot start " + opener + " to open " + url);
    started.push_back(pid);
    return int(pid);
}

VOSTRIK_REGISTER(UrlLoader, "platform.net.URLLoader", "platform.display.EventDispatcher") {
    c.field("data", &UrlLoader::data)
        .readOnly("status", &UrlLoader::status)
        .method<&UrlLoader::close>("close");
}

}  // namespace platform
