// Script statics: URL requests, the browser and the status-update page.
#include "core/Closure.h"
#include "core/Log.h"
#include "core/ScriptError.h"
#include "engine/behavior/Script.h"
#include "engine/behavior/TimedTask.h"
#include "platform/display/Event.h"
#include "platform/net/PercentEncoding.h"
#include "platform/net/UrlLoader.h"

namespace plindex {

namespace {
/// Where `simpleTweet` sends its status text.
constexpr const char* STATUS_PAGE = "https://twitter.com/home?status=";

core::Value handlerOrDefault(const core::Value& fn) {
    return fn.isNull() ? core::Value(core::Closure::make([](std::span<const core::Value> args) {
        Script::defaultURLHandler(args.empty() ? core::Value() : args[0]);
        return core::Value();
    }))
                       : fn;
}

/// Starts the request and files the handler; a refused address or any other text the display
/// layer throws is logged and ends the call.
core::Ref<platform::UrlLoader> request(platform::UrlRequest r, const core::Value& fn) {
    try {
        auto loader = platform::UrlLoader::load(std::move(r));
        loader->addEventListener(platform::UrlLoader::COMPLETE, handlerOrDefault(fn));
        return loader;
    } catch (const core::ScriptError&) {
        core::log("Script", 0, "Cannot open URL.");
        return nullptr;
    }
}

}  // namespace

void Script::defaultURLHandler(const core::Value& event) {
    // An event about a request loads that request again; a completion's target is its loader, so
    // nothing is loaded then. Either way the new loader has no answer yet.
    const auto* e = dynamic_cast<const platform::Event*>(event.object().get());
    const auto* target = e ? dynamic_cast<const platform::UrlRequestObject*>(e->target.get()) : nullptr;
    std::string data;
    if (target) data = platform::UrlLoader::load(target->request)->data;
    core::log("Script", 0, "Visited URL: " + (data.empty() ? std::string("null") : data));
}

void Script::openURLInBrowser(const std::string& URL) {
    platform::Browser::open(URL);
}

void Script::visitURL(const std::string& URL, const core::Value& fn) {
    request({URL, "GET", ""}, fn);
}

void Script::postToURL(const std::string& URL, const core::Value& data, const core::Value& fn) {
    auto loader = request({URL, "POST", data.isNull() ? std::string() : data.toText()}, fn);
    if (!loader) return;
    // Closing cancels nothing: the answer is still delivered after the 500 ms.
    runLater(500, core::Value(core::Closure::make([loader](std::span<const core::Value>) {
        loader->close();
        return core::Value();
    })));
}

void Script::simpleTweet(const std::string& message, const std::string& gameURL) {
    openURLInBrowser(STATUS_PAGE + platform::percentEncode(message + " " + gameURL));
}

}  // namespace plindex
