/*
 * Carries HTTP requests from the frame thread to one worker thread and back. `load` checks the
 * address, puts the loader in the pending list and queues a job that loader and worker share. The
 * worker runs the jobs through a curl multi handle, fills in status, body or error, and sets the
 * job's done flag last. `deliverCompleted` picks up flagged jobs on the frame thread, copies the
 * outcome into the loader and dispatches its event. The mutex guards the queue and the stop flag,
 * while the done flag alone hands over the results.
 */
#include "platform/net/UrlLoader.h"

#include <curl/curl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Registry.h"
#include "core/ScriptError.h"
#include "platform/display/Event.h"
#include "platform/net/PercentEncoding.h"

// Passed to `posix_spawnp` below so that the opener inherits this process's environment.
extern char** environ;

namespace platform {

// Shared by the loader and the worker. Until `done` is set the worker owns the result fields;
// afterwards the frame thread does, so neither side needs a lock for them.
struct UrlLoader::Job {
    UrlRequest request;
    UrlLimits limits;  ///< as they were when the request started
    std::atomic<bool> done{false};
    int status = 0;
    std::string body;
    std::string error;
};

namespace {

bool startsWithNoCase(const std::string& s, std::string_view prefix);

/// One thread drives every request at once through a curl multi handle, so a slow or silent
/// server holds up only its own requests; the frame thread only queues and collects.
class Worker {
public:
    // The library's own clean-up at exit is registered while this is made, so it runs after
    // this is destroyed: the thread ends (and frees its per-thread TLS state) before it.
    Worker() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~Worker() {
        {
            // The flag is set under the lock because `run` reads it there. The wakeup cuts a poll
            // short, which could otherwise hold up the exit for as long as a second.
            std::lock_guard lock(mutex_);
            stop_ = true;
            if (multi_) curl_multi_wakeup(multi_);
        }
        // The thread must have ended before the multi handle is freed, since `run` uses that
        // handle until its last line.
        if (thread_.joinable()) thread_.join();
        if (multi_) curl_multi_cleanup(multi_);
    }

    void push(std::shared_ptr<UrlLoader::Job> job) {
        std::lock_guard lock(mutex_);
        // The first request creates the multi handle and then the thread, in that order because
        // `run` uses the handle from its first pass.
        if (!thread_.joinable()) {
            multi_ = curl_multi_init();
            thread_ = std::thread([this] { run(); });
        }
        queue_.push_back(std::move(job));
        curl_multi_wakeup(multi_);
    }

    /// Loaders waiting for delivery (frame thread only).
    std::vector<core::Ref<UrlLoader>> pending;

private:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kMaxRunning = 32;  ///< requests in progress at once

    /// A request in progress (worker thread only).
    struct Transfer {
        std::shared_ptr<UrlLoader::Job> job;
        // Curl keeps a pointer to this text and does not copy it, so it has to live as long as the
        // transfer.
        std::string postBody;
        bool tooLarge = false;
        curl_off_t moved = 0;        ///< bytes received and sent so far
        curl_off_t movedAtMark = 0;  ///< ... when the current low-speed window began
        Clock::time_point mark;
    };

    void run() {
        // Curl holds pointers to the Transfer entries. A map leaves its entries in place when
        // others are added or erased; a container that moves them would leave those pointers
        // dangling.
        std::map<CURL*, Transfer> active;
        for (;;) {
            std::vector<std::shared_ptr<UrlLoader::Job>> fresh;
            {
                std::lock_guard lock(mutex_);
                if (stop_) break;
                // Requests beyond the running maximum wait here, their time not yet counted.
                while (!queue_.empty() && active.size() + fresh.size() < kMaxRunning) {
                    fresh.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
            // Started after the lock is released, so that setting up transfers does not hold up
            // `push` on the frame thread.
            for (auto& job : fresh) start(active, std::move(job));
            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                finish(it->first, it->second, msg->data.result);
                active.erase(it);
            }
            // Low-speed limit: a transfer that moves fewer bytes than the limit in its window ends.
            const auto now = Clock::now();
            for (auto it = active.begin(); it != active.end();) {
                Transfer& t = it->second;
                const UrlLimits& l = t.job->limits;
                // The window is judged once it has run its full length. With the default limits,
                // 1023 bytes in 30000 ms end the transfer, while 1024 bytes open a new window from
                // the current time and byte count.
                if (now - t.mark < l.lowSpeedTime) {
                    ++it;
                    continue;
                }
                if (t.moved - t.movedAtMark >= curl_off_t(l.lowSpeedBytes)) {
                    t.mark = now;
                    t.movedAtMark = t.moved;
                    ++it;
                    continue;
                }
                t.job->error = "the transfer stalled: fewer than " + std::to_string(l.lowSpeedBytes) + " bytes in " +
                               std::to_string(l.lowSpeedTime.count()) + " ms";
                // The stall text is already in the job, so CURLE_OK makes `finish` keep it instead
                // of replacing it with a curl message.
                finish(it->first, t, CURLE_OK);
                it = active.erase(it);
            }
            // With transfers active the wait is at most 20 ms, so the low-speed check keeps
            // running even when no data arrives. When idle it lasts up to a second, unless `push`
            // or the destructor wakes it.
            curl_multi_poll(multi_, nullptr, 0, active.empty() ? 1000 : 20, nullptr);
        }
        // On shutdown the remaining transfers are dropped without being marked done. Their handles
        // must leave the multi handle before the destructor cleans that up.
        for (auto& [curl, t] : active) {
            curl_multi_remove_handle(multi_, curl);
            curl_easy_cleanup(curl);
        }
    }

    static size_t collect(char* data, size_t size, size_t count, void* out) {
        auto* t = static_cast<Transfer*>(out);
        const size_t n = size * count;
        // Compares with the room left instead of adding the sizes, which could overflow. With a
        // limit of 100 and 90 bytes held, a block of 10 fits and one of 11 is refused.
        if (n > t->job->limits.maxBody - std::min(t->job->body.size(), t->job->limits.maxBody)) {
            t->tooLarge = true;
            return 0;  // ends the transfer with a write error
        }
        t->job->body.append(data, n);
        return n;
    }

    static int progress(void* out, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
        // Stores a running total for the low-speed check in `run`. Returning 0 tells curl to go
        // on.
        static_cast<Transfer*>(out)->moved = down + up;
        return 0;
    }

    void start(std::map<CURL*, Transfer>& active, std::shared_ptr<UrlLoader::Job> job) {
        CURL* curl = curl_easy_init();
        if (!curl) {
            job->error = "no transfer handle";
            // No transfer exists for `finish` to end, so the job is marked done here; otherwise
            // its loader would stay pending forever.
            job->done.store(true, std::memory_order_release);
            return;
        }
        Transfer& t = active[curl];
        t.job = std::move(job);
        t.mark = Clock::now();
        const UrlRequest& r = t.job->request;
        const UrlLimits& l = t.job->limits;
        curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
        // Redirects, too, may only lead to http or https, and from https only to https.
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, startsWithNoCase(r.url, "https://") ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        // Stops curl from using signals for its timeouts, which does not suit a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
        // An answer that announces more than the limit is refused before its body comes.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(l.maxBody));
        if (!l.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, l.caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Worker::collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        // Curl calls the progress function only when this is off; without it `moved` would stay 0
        // and every transfer would count as stalled.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Worker::progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
        if (r.method == "POST") {
            t.postBody = UrlLoader::encodeVariables(r.variables);
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, t.postBody.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(t.postBody.size()));
        }
        curl_multi_add_handle(multi_, curl);
    }

    /// Ends a transfer: its outcome goes to the job, which is then marked done for delivery.
    void finish(CURL* curl, Transfer& t, CURLcode rc) {
        UrlLoader::Job& job = *t.job;
        // Tested first because a refused block reaches this point as a general write error, whose
        // text would hide the real cause.
        if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            job.error = "the answer is larger than " + std::to_string(job.limits.maxBody) + " bytes";
        } else if (job.error.empty() && rc != CURLE_OK) {
            job.error = curl_easy_strerror(rc);
        } else if (job.error.empty()) {
            long code = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
            job.status = int(code);
        }
        // Part of a body may have arrived before the failure; it is dropped so that an error never
        // comes with data.
        if (!job.error.empty()) job.body.clear();
        curl_multi_remove_handle(multi_, curl);
        curl_easy_cleanup(curl);
        // Must stay the last access to the job's results: the release store publishes the fields
        // written above, and the frame thread may move them out straight after it.
        job.done.store(true, std::memory_order_release);
    }

    std::mutex mutex_;
    std::deque<std::shared_ptr<UrlLoader::Job>> queue_;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    bool stop_ = false;
};

Worker& worker() {
    static Worker w;
    return w;
}

// Lowers the case of `s` alone, so `prefix` must be given in lower case.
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

// Decodes each name and value before encoding it, so text that is already escaped is not escaped
// twice. Empty pairs are skipped and a name without "=" gets an empty value: "a=1%202&&b" becomes
// "a=1+2&b=".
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
    // The comparison is exact, so "post" in lower case also turns into a GET.
    if (request.method != "POST") request.method = "GET";
}

core::Ref<UrlLoader> UrlLoader::load(UrlRequest request) {
    // Throws before anything is queued, so a refused address leaves no pending loader.
    checkAddress(request.url);
    auto loader = std::make_shared<UrlLoader>(std::move(request));
    loader->job_ = std::make_shared<Job>();
    // The job gets its own copies of the request and limits, so later changes to the loader or to
    // `limits` do not reach the worker. Copying from the loader picks up the method its
    // constructor settled.
    loader->job_->request = loader->request;
    loader->job_->limits = limits;
    worker().pending.push_back(loader);
    worker().push(loader->job_);
    return loader;
}

UrlLoader::~UrlLoader() = default;

void UrlLoader::deliverCompleted() {
    std::vector<core::Ref<UrlLoader>>& pending = worker().pending;
    std::vector<core::Ref<UrlLoader>> done;
    for (size_t i = 0; i < pending.size();) {
        // The acquire load pairs with the release store in the worker, so a job seen as done has
        // its status, body and error complete.
        if (pending[i]->job_->done.load(std::memory_order_acquire)) {
            done.push_back(std::move(pending[i]));
            // The next loader moves into index `i`, which is why `i` does not advance here.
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
        // A 404 ends as an "ioError" with `error` empty and the server's body still in `data`; a
        // transport failure has the text in `error` and no body.
        const bool ok = loader->error.empty() && loader->status >= 200 && loader->status < 300;
        auto event = std::make_shared<Event>(ok ? COMPLETE : IO_ERROR);
        event->target = loader;
        loader->dispatchEvent(event);
    }
}

int UrlLoader::pending() {
    // Also counts loaders whose answer has arrived but awaits `deliverCompleted`.
    return int(worker().pending.size());
}

int Browser::open(const std::string& url) {
    UrlLoader::checkAddress(url);
    // Reap the openers started here that have ended since (and only those).
    static std::vector<pid_t> started;
    // `waitpid` with WNOHANG returns 0 while the process still runs. Its ID, or -1 on failure,
    // means there is nothing left to wait for, so the entry goes.
    std::erase_if(started, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
    // The argument array needs writable character pointers, so the texts are copied into local
    // strings that outlive the spawn call.
    std::string program = opener;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    // `posix_spawnp` returns its error number directly, so a nonzero result means that no process
    // ID was obtained.
    if (rc != 0) throw core::ScriptError("Cannot start " + opener + " to open " + url);
    started.push_back(pid);
    return int(pid);
}

// The setters store text unchecked; the address and method are examined when a UrlLoader is made
// from the request. Null `data` becomes an empty string, meaning no variables.
VOSTRIK_REGISTER(UrlRequestObject, "platform.net.URLRequest", "") {
    c.constructor<std::string>({core::Value("")})
        .custom("url", [](UrlRequestObject& r) { return core::Value(r.request.url); },
                [](UrlRequestObject& r, const core::Value& v) { r.request.url = v.toText(); })
        .custom("method", [](UrlRequestObject& r) { return core::Value(r.request.method); },
                [](UrlRequestObject& r, const core::Value& v) { r.request.method = v.toText(); })
        .custom("data", [](UrlRequestObject& r) { return core::Value(r.request.variables); },
                [](UrlRequestObject& r, const core::Value& v) { r.request.variables = v.isNull() ? std::string() : v.toText(); });
}

// Scripts can read `status` but not set it, and the failure text in `error` is not registered
// here.
VOSTRIK_REGISTER(UrlLoader, "platform.net.URLLoader", "platform.display.EventDispatcher") {
    c.field("data", &UrlLoader::data)
        .readOnly("status", &UrlLoader::status)
        .method<&UrlLoader::close>("close");
}

}  // namespace platform
