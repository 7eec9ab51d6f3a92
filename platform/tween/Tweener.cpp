/*
 * Runs property tweens: starting one records the clock time and current member values, and each
 * update turns elapsed time into a fraction, writes the members and then calls the callbacks.
 * Stopping or completing only marks a tween finished and empties it; compact later removes it from
 * the list. While an update is running that removal is put off, so callbacks may start or stop
 * tweens without shifting the indexes being walked.
 */
#include "platform/tween/Tweener.h"

#include <algorithm>
#include <chrono>

#include "core/Closure.h"
#include "core/ScriptError.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Tween.h"

namespace platform {

namespace {

double programSeconds() {
    using namespace std::chrono;
    // Set on the first call, so the default clock starts near 0 and is common to every Tweener
    // that uses it.
    static const steady_clock::time_point start = steady_clock::now();
    // Whole milliseconds, like the display layer's timer.
    return double(duration_cast<milliseconds>(steady_clock::now() - start).count()) / 1000.0;
}

// Takes its own copy: a callback that replaces the tween's runs to its end.
void callIfSet(core::Value fn) {
    // A value that holds no closure, such as an unset callback, is ignored.
    if (core::Closure* c = fn.closure()) c->call({});
}

}  // namespace

Tweener& Tweener::shared() {
    static Tweener instance;
    return instance;
}

Tweener::Tweener() = default;
Tweener::~Tweener() = default;

// Running tweens keep the start time read from the previous clock, so a new clock with another
// zero point makes them jump or wait.
void Tweener::setClock(Clock clock) {
    clock_ = std::move(clock);
}

double Tweener::now() const {
    return clock_ ? clock_() : programSeconds();
}

core::Ref<Tween> Tweener::to(const core::Ref<core::Object>& target, double duration,
                             const std::vector<std::pair<std::string, double>>& endValues, bool overwrite) {
    if (!target) throw core::ScriptError("Cannot tween a null target");
    auto t = std::make_shared<Tween>();
    t->target_ = target;
    t->duration_ = duration;
    t->start_ = now();
    for (const auto& [name, end] : endValues) {
        core::MemberRef member(name, core::Access::Property);
        // A throw here leaves the running tweens untouched: the new tween is still local and
        // nothing has been stopped yet.
        if (!member.exists(*target)) throw core::ScriptError("Cannot tween " + name + " of " + target->toString());
        double from = member.get(*target).toFloat();
        t->props_.push_back({std::move(member), from, end});
    }
    if (overwrite) {
        std::vector<std::string> names;
        for (const auto& p : t->props_) names.push_back(p.member.name());
        // Must come before the new tween joins the list, or it would be stripped of its own
        // members.
        stop(target.get(), names);
    }
    tweens_.push_back(t);
    // The tween stays listed, so a callback chained onto the returned tween is still called at the
    // next update.
    if (duration <= 0) write(*t, 1);
    return t;
}

void Tweener::write(Tween& t, double fraction) {
    // The end is written as given, so every curve lands exactly on it.
    const double k = fraction >= 1 ? 1 : (t.easing_ ? (*t.easing_)(fraction) : fraction);
    for (Tween::Prop& p : t.props_) {
        double v = fraction >= 1 ? p.to : p.from + (p.to - p.from) * k;
        p.member.set(*t.target_, core::Value(v));
    }
}

// The entry stays in tweens_ until compact runs, which is why the other methods test finished_.
void Tweener::finish(Tween& t) {
    t.finished_ = true;
    t.props_.clear();
}

void Tweener::update() {
    ++updating_;
    // The destructor also runs when a callback throws, so the counter cannot stay raised. With
    // nested updates only the outermost one compacts, as the outer loops still hold indexes.
    struct Done {
        Tweener& tw;
        ~Done() {
            if (--tw.updating_ == 0) tw.compact();
        }
    } done{*this};
    const double time = now();
    const size_t n = tweens_.size();  // tweens started by callbacks wait for the next update
    for (size_t i = 0; i < n; ++i) {
        core::Ref<Tween> t = tweens_[i];  // keep it alive through its callbacks
        if (t->finished_) continue;
        // The end is judged on the clock itself, so rounding in the division cannot delay it.
        double fraction = time >= t->start_ + t->duration_ ? 1 : (time - t->start_) / t->duration_;
        // A clock reading before the start gives a negative fraction, held at 0. Starting at 10
        // for 2 seconds, time 10.5 gives 0.25, so a linear move from 100 to 200 writes 125.
        fraction = std::clamp(fraction, 0.0, 1.0);
        write(*t, fraction);
        callIfSet(t->onUpdate_);
        // Checked again because the update callback may have stopped this tween, which must then
        // not complete.
        if (fraction >= 1 && !t->finished_) {
            // Marked first, so the completion callback sees the tween as finished and it no longer
            // counts as running.
            finish(*t);
            callIfSet(t->onComplete_);
        }
    }
}

void Tweener::stop(const core::Object* target) {
    for (auto& t : tweens_) {
        if (!t->finished_ && t->target_.get() == target) finish(*t);
    }
    if (!updating_) compact();
}

void Tweener::stop(const core::Object* target, const std::vector<std::string>& properties) {
    for (auto& t : tweens_) {
        if (t->finished_ || t->target_.get() != target) continue;
        std::erase_if(t->props_, [&](const Tween::Prop& p) {
            return std::find(properties.begin(), properties.end(), p.member.name()) != properties.end();
        });
        if (t->props_.empty()) finish(*t);
    }
    if (!updating_) compact();
}

void Tweener::forget(const core::Object* target) {
    stop(target);
}

void Tweener::clear() {
    for (auto& t : tweens_) finish(*t);
    if (!updating_) compact();
}

void Tweener::compact() {
    std::erase_if(tweens_, [](const core::Ref<Tween>& t) { return t->finished_; });
}

size_t Tweener::count() const {
    // Finished tweens can linger in the list during an update, so its size would count too many.
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return !t->finished_; }));
}

size_t Tweener::count(const core::Object* target) const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(),
                                [&](auto& t) { return !t->finished_ && t->target_.get() == target; }));
}

}  // namespace platform
