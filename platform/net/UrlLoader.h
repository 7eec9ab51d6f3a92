#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/display/EventDispatcher.h"

namespace platform {

/// An HTTP request: the address (http or https only), the method ("GET" or "POST") and, for a
/// POST, URL variables ("name=value" pairs joined by "&") sent as the form-encoded body.
struct UrlRequest {
    std::string url;
    std::string method = "GET";
    std::string variables;
};

/// A request as an object that can be handed around as a value (an event's target, a script's
/// variable). Made by name with its address; `method` and `data` (the URL variables) by name too.
class UrlRequestObject : public core::Object {
    VOSTRIK_CLASS(UrlRequestObject)
    explicit UrlRequestObject(std::string url = "") { request.url = std::move(url); }
    UrlRequest request;
};

/// Bounds on a request, taken when it starts. A request that passes one ends as an "ioError".
struct UrlLimits {
    /// The largest answer body; a larger one (announced or sent) ends the request.
    size_t maxBody = size_t(64) << 20;
    /// A transfer that moves fewer than `lowSpeedBytes` in `lowSpeedTime` (waiting for the server
    /// included) is stopped.
    size_t lowSpeedBytes = 1024;
    std::chrono::milliseconds lowSpeedTime{30000};
    /// Certificates trusted instead of the system's (tests); empty for the system's.
    std::string caFile;
};

/// Loads a URL off the frame thread. `load` makes one and starts the request; the answer is kept in
/// `data` and announced on the frame thread, from `deliverCompleted` (which the frame loop
/// calls), with a "complete" event for a 2xx answer or an "ioError" event otherwise. A pending
/// loader stays alive until its answer is delivered, so a script may drop it. Requests run side by
/// side, so a slow server delays only its own; an https request is redirected only to https.
class UrlLoader : public EventDispatcher {
    VOSTRIK_CLASS(UrlLoader)
    /// A loader that has not started (use `load`).
    explicit UrlLoader(UrlRequest request);
    ~UrlLoader() override;
    /// A new loader whose request has started; throws a `core::ScriptError` for an address that
    /// is not http or https.
    static core::Ref<UrlLoader> load(UrlRequest request);

    /// The limits of requests started from now on (the program's defaults until changed).
    static inline UrlLimits limits;

    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* IO_ERROR = "ioError";

    UrlRequest request;
    /// The answer's body once delivered; empty before.
    std::string data;
    /// The HTTP status once delivered; 0 when no answer came.
    int status = 0;
    /// Transport failure text once delivered (also a limit passed); empty on an answer. The body
    /// is empty whenever there is one.
    std::string error;

    /// Does not cancel the request: its answer is still delivered.
    void close() {}

    /// Sends the events of every loader whose answer has come (frame thread only).
    static void deliverCompleted();
    /// Requests that have not been delivered yet.
    static int pending();
    /// Checks an address for the schemes that may be requested or opened: "http://" or
    /// "https://" (any case) followed by a host, without blanks or control characters. Throws a
    /// `core::ScriptError` naming the address otherwise.
    static void checkAddress(const std::string& url);
    /// Percent-encodes "name=value&..." pairs for a form body (blanks as "+").
    static std::string encodeVariables(const std::string& variables);

    struct Job;

private:
    std::shared_ptr<Job> job_;
};

/// Opens an http or https address with the desktop's opener, passing it as one argument to the
/// program directly (no shell). Throws a `core::ScriptError` for any other address.
class Browser {
public:
    /// The opener program, looked up on PATH; tests point it elsewhere.
    static inline std::string opener = "xdg-open";
    /// Starts the opener; returns its process ID. Throws when the address is refused or the
    /// program cannot be started.
    static int open(const std::string& url);
};

}  // namespace platform
