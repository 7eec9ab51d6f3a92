/*
 * Checks how classes described to the registry are reached by name: creating objects, reading and
 * writing fields, calling methods and statics, and comparing closures. A small animal hierarchy
 * and a gated class are registered through the macro, and the tests then go through the registry
 * and compare the outcome with the C++ members directly. Arguments and stored values are converted
 * to the C++ type on the way in. The static members are shared by the whole program, so tests that
 * change one depend on what it held before, and some put it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/Array.h"
#include "core/Listeners.h"
#include "core/Registry.h"
#include "core/ScriptError.h"

using core::Access;
using core::Registry;
using core::Value;

namespace regtest {

/// A small class hierarchy registered the way engine classes are.
class Animal : public core::Object {
    VOSTRIK_CLASS(Animal)
    Animal() = default;
    Animal(int legs, std::string name) : legs(legs), name(std::move(name)) {}
    virtual std::string speak() const { return "..."; }
    // Adds the object's own legs, so the result also shows which object the call reached.
    double add(double a, int b) { return a + b + legs; }
    // Registered with defaults 2.0 and 1, which belong to the last two parameters; x has none.
    double scaled(double x, double factor, int offset) const { return x * factor + offset; }
    int barks = 0;
    void bark(int times) { barks += times; }
    int legs = 4;
    double weight = 1.5;
    bool tame = false;
    std::string name;
    // The underscore is needed because friend is a C++ keyword; by name the field is plain
    // "friend".
    core::Ref<Animal> friend_;
    Value anything;
    // Starts at 0 and is set to 42 by the registered static initialiser, so reading 42 proves that
    // the initialiser ran.
    static inline int COUNT = 0;
    static int twice(int x) { return 2 * x; }
    static std::string greet(std::string who, std::string how) { return how + " " + who; }
};

// Registers only its constructor and its own field; Animal's members are found through the base
// class named in its registration. The override of speak needs no registration of its own, since
// the call through Animal's method is virtual.
class Dog : public Animal {
    VOSTRIK_CLASS(Dog)
    using Animal::Animal;
    std::string speak() const override { return "woof"; }
    int tricks = 0;
};

// Shares no base with Animal except Object, so it stands for the wrong class in fields, parameters
// and cached references.
class Stone : public core::Object {
    VOSTRIK_CLASS(Stone)
};

VOSTRIK_REGISTER(Animal, "test.zoo.Animal", "") {
    c.constructor<int, std::string>()
        .field("legs", &Animal::legs)
        .field("weight", &Animal::weight)
        .field("tame", &Animal::tame)
        .field("name", &Animal::name)
        .field("friend", &Animal::friend_)
        .field("anything", &Animal::anything)
        .method<&Animal::speak>("speak")
        .method<&Animal::add>("add")
        .method<&Animal::scaled>("scaled", {2.0, 1})
        .method<&Animal::bark>("bark")
        .property("heavy", [](Animal& a) { return Value(a.weight > 10); },
                  [](Animal& a, const Value& v) { a.weight = v.toBool() ? 20 : 1; })
        .staticField("COUNT", &Animal::COUNT)
        .staticMethod<&Animal::twice>("twice")
        .staticMethod<&Animal::greet>("greet", {"hello"})
        .constant("KINGDOM", "animalia")
        .constant("EMPTY", Value(core::Array::make()))
        .staticInit([] { Animal::COUNT = 42; });
}
VOSTRIK_REGISTER(Dog, "test.zoo.Dog", "test.zoo.Animal") {
    c.constructor<int, std::string>().field("tricks", &Dog::tricks);
}
VOSTRIK_REGISTER(Stone, "test.zoo.Stone", "") { c.constructor<>(); }

// Null gives -1, which no animal made here has as its legs, so a null argument can be told from a
// real one.
int legsOf(core::Ref<Animal> a) { return a ? a->legs : -1; }

/// A class whose members a gate refuses while its cage is shut.
class Caged : public core::Object {
    VOSTRIK_CLASS(Caged)
    int fed = 0;
    int mood = 0;
    void feed() { ++fed; }
    void look() {}
    static inline int visits = 0;
    static void visit() { ++visits; }
    static inline bool shut = false;
    // Ignores the object and throws with the member's name. While shut is false it returns, and
    // the member runs.
    static void refuseWhileShut(core::Object*, std::string_view member) {
        if (shut) throw core::ScriptError("shut: " + std::string(member));
    }
};
VOSTRIK_REGISTER(Caged, "test.zoo.Caged", "") {
    c.constructor<>()
        .field("fed", &Caged::fed)
        .field("mood", &Caged::mood)
        .method<&Caged::feed>("feed")
        .method<&Caged::look>("look")
        .staticMethod<&Caged::visit>("visit");
}

}  // namespace regtest

using regtest::Animal;
using regtest::Dog;

TEST(Registry, CreatesByDottedNameWithConvertedArguments) {
    // The constructor takes an int and a string, so 3.9 must become 3 and true must become the
    // text "true".
    Value args[] = {Value(3.9), Value(true)};
    auto obj = Registry::create("test.zoo.Dog", args);
    auto dog = std::dynamic_pointer_cast<Dog>(obj);
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->legs, 3);       // truncated toward zero
    EXPECT_EQ(dog->name, "true");  // text parameter gets the text form
    EXPECT_EQ(Registry::create("test.zoo.Nothing"), nullptr);
    EXPECT_EQ(Registry::find("test.zoo.Dog")->base, Registry::find("test.zoo.Animal"));
    EXPECT_TRUE(Registry::find("test.zoo.Dog")->isA(Registry::find("test.zoo.Animal")));
}

TEST(Registry, FieldWritesConvertToTheFieldType) {
    auto dog = std::make_shared<Dog>(4, "rex");
    struct Case {
        const char* field;
        Value in;
        Value stored;
    } cases[] = {
        {"legs", Value(2.7), Value(2)},          {"legs", Value(), Value(0)},
        {"weight", Value(5), Value(5.0)},        {"weight", Value(), Value(0.0)},
        {"tame", Value(2), Value(true)},         {"tame", Value(0), Value(false)},
        {"tame", Value(), Value(false)},         {"name", Value(12), Value("12")},
        {"tricks", Value("7"), Value(7)},        {"anything", Value("free"), Value("free")},
    };
    // Writes each value by name and reads it back. Null turns into the field type's zero (0, 0.0
    // or false), while the untyped field keeps what it was given.
    for (auto& c : cases) {
        Value back = Registry::set(*dog, c.field, c.in);
        EXPECT_EQ(back, c.in) << c.field;  // the write returns the value it was passed
        Value got = Registry::get(*dog, c.field);
        EXPECT_EQ(got, c.stored) << c.field << " <- " << c.in.toText();
        // The kind is compared separately, so the check does not rest on how values of different
        // kinds compare.
        EXPECT_EQ(got.kind(), c.stored.kind()) << c.field;
    }
    // Objects of the wrong class store null; of a derived class they are kept.
    Registry::set(*dog, "friend", Value(std::make_shared<regtest::Stone>()));
    // A field write of the wrong class does not throw, unlike an object parameter, which raises a
    // cast error.
    EXPECT_EQ(dog->friend_, nullptr);
    auto pal = std::make_shared<Dog>(4, "pal");
    Registry::set(*dog, "friend", Value(pal));
    EXPECT_EQ(dog->friend_, pal);
}

// Reading an unknown name is quiet and gives null, while writing or calling one throws, so a
// misspelt write cannot pass unnoticed.
TEST(Registry, UnknownMembersReadEmptyAndThrowOnWrite) {
    auto dog = std::make_shared<Dog>(4, "rex");
    EXPECT_TRUE(Registry::get(*dog, "wings").isNull());
    EXPECT_FALSE(Registry::has(*dog, "wings"));
    EXPECT_THROW(Registry::set(*dog, "wings", Value(2)), core::ScriptError);
    EXPECT_THROW(Registry::call(*dog, "fly", {}), core::ScriptError);
    // Methods cannot be replaced by a write.
    EXPECT_THROW(Registry::set(*dog, "speak", Value(1)), core::ScriptError);
    // Statics are not instance members.
    EXPECT_TRUE(Registry::get(*dog, "COUNT").isNull());
}

TEST(Registry, MethodsByNameAndAsBoundClosures) {
    auto dog = std::make_shared<Dog>(4, "rex");
    EXPECT_EQ(Registry::call(*dog, "speak", {}), Value("woof"));  // virtual dispatch
    Value args[] = {Value(1.5), Value(2.9)};
    // 2.9 is cut to 2 for the int parameter: 1.5 + 2 + 4 legs = 7.5.
    EXPECT_EQ(Registry::call(*dog, "add", args), Value(7.5));
    // Both parameters become 0, which leaves only the 4 legs.
    EXPECT_EQ(Registry::call(*dog, "add", {}), Value(4.0));  // missing arguments read as null
    Value f1 = Registry::get(*dog, "speak");
    Value f2 = Registry::get(*dog, "speak");
    ASSERT_TRUE(f1.isClosure());
    // Each read makes a new closure object, so equality has to come from the function and the
    // object it is bound to, not from the pointer.
    EXPECT_NE(f1.object(), f2.object());
    EXPECT_EQ(f1, f2);  // same function bound to the same object
    EXPECT_EQ(f1.closure()->call({}), Value("woof"));
    auto other = std::make_shared<Dog>(4, "fido");
    EXPECT_NE(f1, Registry::get(*other, "speak"));
    EXPECT_EQ(f1, Value(core::Closure::bind<&Animal::speak>(dog)));
}

// The accessors store into weight: true sets 20, which is above the limit of 10, and the default
// weight of 1.5 reads as not heavy. Without Access::Property the name is unknown, so a read gives
// null and a write throws.
TEST(Registry, PropertiesAnswerOnlyPropertyAccess) {
    auto a = std::make_shared<Animal>(4, "cat");
    EXPECT_TRUE(Registry::get(*a, "heavy").isNull());
    EXPECT_EQ(Registry::get(*a, "heavy", Access::Property), Value(false));
    Registry::set(*a, "heavy", Value(true), Access::Property);
    EXPECT_EQ(a->weight, 20.0);
    EXPECT_THROW(Registry::set(*a, "heavy", Value(true)), core::ScriptError);
}

TEST(Registry, StaticsAfterBoot) {
    // This read must come before the write below, because COUNT is a single static and keeps the 7
    // afterwards.
    EXPECT_EQ(Registry::getStatic("test.zoo.Animal", "COUNT"), Value(42));  // static init ran
    Registry::setStatic("test.zoo.Animal", "COUNT", Value(7.9));
    EXPECT_EQ(Animal::COUNT, 7);
    Value args[] = {Value(21)};
    EXPECT_EQ(Registry::callStatic("test.zoo.Animal", "twice", args), Value(42));
    Value f = Registry::getStatic("test.zoo.Animal", "twice");
    EXPECT_EQ(f.closure()->call({Value(5)}), Value(10));
    bool found = true;
    EXPECT_TRUE(Registry::getStatic("test.zoo.Animal", "nothing", &found).isNull());
    EXPECT_FALSE(found);
    // Statics are not inherited by name: asking the derived class for its base's static finds
    // nothing.
    EXPECT_TRUE(Registry::getStatic("test.zoo.Dog", "COUNT").isNull());
}

TEST(Registry, CachedMemberRefFollowsTheObjectsClass) {
    // One reference is used on three classes in turn. Whatever it remembers from Animal must not
    // be applied to Dog unchecked, nor to Stone, which has no such field and so reads null.
    core::MemberRef legs("legs");
    auto a = std::make_shared<Animal>(3, "a");
    auto d = std::make_shared<Dog>(5, "d");
    EXPECT_EQ(legs.get(*a), Value(3));
    EXPECT_EQ(legs.get(*d), Value(5));
    legs.set(*d, Value(6));
    EXPECT_EQ(d->legs, 6);
    auto s = std::make_shared<regtest::Stone>();
    EXPECT_TRUE(legs.get(*s).isNull());
}

TEST(Registry, ObjectParameterOfTheWrongClassIsACastError) {
    auto f = core::Closure::bindStatic<&regtest::legsOf>();
    // Null is accepted for an object parameter and arrives as an empty reference; only an object
    // of an unrelated class throws.
    EXPECT_EQ(f->call({Value()}), Value(-1));
    EXPECT_EQ(f->call({Value(std::make_shared<Dog>(3, "x"))}), Value(3));
    EXPECT_THROW(f->call({Value(std::make_shared<regtest::Stone>())}), core::CastError);
}

TEST(Registry, ConstantsReadTheSameValueAndCannotBeWritten) {
    EXPECT_EQ(Registry::getStatic("test.zoo.Animal", "KINGDOM"), Value("animalia"));
    EXPECT_THROW(Registry::setStatic("test.zoo.Animal", "KINGDOM", Value("plantae")), core::ScriptError);
    EXPECT_EQ(Registry::getStatic("test.zoo.Animal", "KINGDOM"), Value("animalia"));
    // An object constant is one shared object, so a change to it is seen on the next read.
    Value a = Registry::getStatic("test.zoo.Animal", "EMPTY");
    a.array()->push(Value(1));
    EXPECT_EQ(Registry::getStatic("test.zoo.Animal", "EMPTY").array()->length(), 1);
    // Empties the shared array again, since the constant would otherwise keep the element for
    // later readers.
    a.array()->clear();
}

TEST(Registry, DefaultArgumentsFillMissingAndNullTrailingArguments) {
    auto dog = std::make_shared<Dog>(4, "rex");
    // Results follow x * factor + offset. With only 3 given it is 3 * 2 + 1 = 7; with 3, null and
    // 5 it is 3 * 2 + 5 = 11; with nothing x is 0, which leaves the offset 1.
    struct Case {
        std::vector<Value> args;
        double result;
    } cases[] = {
        {{Value(3)}, 7.0},                           // both defaults
        {{Value(3), Value(10)}, 31.0},               // one given
        {{Value(3), Value(), Value(5)}, 11.0},       // null takes its default
        {{Value(3), Value(0), Value(0)}, 0.0},       // a given 0 is not a default
        {{}, 1.0},                                   // a parameter without default reads null as 0
        {{Value(1), Value(1), Value(1), Value(9)}, 2.0},  // extra arguments are ignored
    };
    for (auto& c : cases) {
        EXPECT_EQ(Registry::call(*dog, "scaled", c.args), Value(c.result)) << c.args.size();
        // The method read as a closure applies the same defaults.
        EXPECT_EQ(Registry::get(*dog, "scaled").closure()->call(c.args), Value(c.result)) << c.args.size();
    }
    Value who[] = {Value("world")};
    EXPECT_EQ(Registry::callStatic("test.zoo.Animal", "greet", who), Value("hello world"));
    EXPECT_EQ(Registry::getStatic("test.zoo.Animal", "greet").closure()->call(who), Value("hello world"));
    // More defaults than parameters is a registration error.
    EXPECT_THROW(core::DefaultArgs(1, {Value(1), Value(2)}), std::logic_error);
}

TEST(Registry, ClosuresOfMethodsShareTheirIdentityHoweverMade) {
    auto dog = std::make_shared<Dog>(4, "rex");
    Value byName = Registry::get(*dog, "bark");
    Value fromPointer(core::closure(dog.get(), &Animal::bark));
    // Weak binding changes only who keeps the object alive; it must not change what the closure
    // equals.
    Value fromRef(core::closure(dog, &Animal::bark, core::Bind::Weak));
    Value bound(core::Closure::bind<&Animal::bark>(dog));
    for (const Value& v : {fromPointer, fromRef, bound}) {
        EXPECT_EQ(v, byName);
        // Equal closures need equal hashes, or a hashed table could miss one made a second time.
        EXPECT_EQ(v.hash(), byName.hash());
    }
    EXPECT_NE(fromPointer, Value(core::closure(dog.get(), &Animal::add)));
    // A const member function binds the same way.
    Value speak(core::closure(dog.get(), &Animal::speak));
    EXPECT_EQ(speak, Registry::get(*dog, "speak"));
    EXPECT_EQ(speak.closure()->call({}), Value("woof"));
    EXPECT_NE(fromPointer, Value(core::closure(std::make_shared<Dog>(4, "b"), &Animal::bark)));

    // A listener added with one closure is removed with another made the same way.
    auto list = core::Array::make();
    list->push(fromPointer);
    core::invokeListenerList(Value(list), std::vector<Value>{Value(2)}, "T", 1);
    EXPECT_EQ(dog->barks, 2);
    // The closure passed here is new, so the listener is found by equality and not by being the
    // same object.
    EXPECT_TRUE(list->remove(Value(core::closure(dog.get(), &Animal::bark))));
    EXPECT_TRUE(list->empty());
}

TEST(Registry, LambdaClosuresWithAnExplicitKey) {
    // A lambda has no name or member pointer to compare by, so the caller supplies a key; the
    // object and the key together decide equality.
    enum class Key { Hop, Skip };
    auto dog = std::make_shared<Dog>(4, "rex");
    int hops = 0;
    auto hop = [&hops](int n) { hops += n; };
    Value a(core::closure(dog.get(), Key::Hop, hop));
    // Made from the shared pointer where the one above used a raw pointer; both must give the same
    // identity.
    Value b(core::closure(dog, Key::Hop, hop));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Value(core::closure(dog.get(), Key::Skip, hop)));
    EXPECT_NE(a, Value(core::closure(std::make_shared<Dog>(4, "b"), Key::Hop, hop)));
    // 3.7 is cut to 3 before the lambda sees it, hence three hops.
    a.closure()->call({Value(3.7)});  // typed parameters are converted
    EXPECT_EQ(hops, 3);
    // A lambda that takes the raw arguments gets them as they are.
    Value raw(core::closure(dog.get(), 7, [](std::span<const Value> args) { return Value(int(args.size())); }));
    EXPECT_EQ(raw.closure()->call({Value(), Value()}), Value(2));
}

TEST(Registry, WeakClosuresNeitherKeepTheirObjectNorCallItOnceGone) {
    auto dog = std::make_shared<Dog>(4, "rex");
    std::weak_ptr<Dog> watch = dog;
    int calls = 0;
    auto weakMethod = core::closure(dog.get(), &Animal::bark, core::Bind::Weak);
    auto weakLambda = core::closure(dog.get(), 1, [&calls] { ++calls; }, core::Bind::Weak);
    // The temporary has no other owner, so this closure alone keeps the dog alive until the check
    // at the end.
    auto strong = core::closure(std::make_shared<Dog>(4, "kept"), &Animal::bark);
    weakMethod->call({Value(1)});
    weakLambda->call({});
    EXPECT_EQ(dog->barks, 1);
    EXPECT_EQ(calls, 1);
    // Drops the only strong reference to the dog; had either weak closure held one, the watch
    // below would not expire.
    dog.reset();
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(weakMethod->expired());
    // A call on a gone object is no error: it returns null and the function does not run, which
    // the unchanged counter confirms for the lambda.
    EXPECT_TRUE(weakMethod->call({Value(1)}).isNull());
    weakLambda->call({});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(strong->expired());
    EXPECT_NE(strong->self(), nullptr);  // a strong closure keeps its object
}

// A class describes each name once: a second field, method or static of one name stops boot
// with the class and the name. A property may share its name with the field it stores into:
// plain access reaches the field, property access the accessors.
TEST(Registry, ANameRegisteredTwiceInAClassIsRefused) {
    // Builds the description in a local ClassInfo, so a refused name throws straight into the test
    // and the registered classes stay untouched.
    auto describe = [](const std::function<void(core::ClassBuilder<Animal>&)>& body) {
        core::ClassInfo info;
        info.name = "test.zoo.Twice";
        core::ClassBuilder<Animal> b(info);
        body(b);
        return info;
    };
    // Pairs of fields, methods, statics and constants that share a name, and a property given
    // twice. One case puts the static first, so the clash must be seen in either order.
    const std::vector<std::function<void(core::ClassBuilder<Animal>&)>> twice = {
        [](auto& b) { b.field("legs", &Animal::legs).field("legs", &Animal::legs); },
        [](auto& b) { b.field("legs", &Animal::legs).template method<&Animal::bark>("legs"); },
        [](auto& b) { b.template staticMethod<&Animal::twice>("legs").field("legs", &Animal::legs); },
        [](auto& b) { b.field("legs", &Animal::legs).staticField("legs", &Animal::COUNT); },
        [](auto& b) { b.constant("K", 1).constant("K", 2); },
        [](auto& b) {
            b.property("heavy", [](Animal&) { return Value(); }, nullptr)
                .property("heavy", [](Animal&) { return Value(); }, nullptr);
        },
    };
    for (size_t i = 0; i < twice.size(); ++i) {
        try {
            describe(twice[i]);
            ADD_FAILURE() << "case " << i << " was accepted";
        } catch (const std::logic_error& e) {
            const std::string what = e.what();
            // The message must give the class followed by a dot and the member, so that the
            // repeated name can be located.
            EXPECT_NE(what.find("test.zoo.Twice."), std::string::npos) << what;
        }
    }

    // The accessors halve on writing and double on reading, so that field and property give
    // different numbers: writing 10.0 through the property stores 5.0, plain access reads 5.0, and
    // the property reads 10.0 again.
    core::ClassInfo stored = describe([](auto& b) {
        b.field("weight", &Animal::weight)
            .property("weight", [](Animal& a) { return Value(a.weight * 2); },
                      [](Animal& a, const Value& v) { a.weight = v.toFloat() / 2; });
    });
    auto a = std::make_shared<Animal>(4, "cat");
    const core::Member* plain = stored.findMember("weight");
    const core::Member* prop = stored.findMember("weight", Access::Property);
    ASSERT_TRUE(plain && prop);
    EXPECT_EQ(plain->type, core::Member::Type::Field);
    EXPECT_EQ(prop->type, core::Member::Type::Property);
    prop->set(a.get(), Value(10.0));
    EXPECT_EQ(plain->get(a.get()), Value(5.0));
    EXPECT_EQ(prop->get(a.get()), Value(10.0));
}

// A constructor reached by name says how many arguments it takes, and fills left-out or null
// trailing ones with its defaults.
TEST(Registry, ConstructorsRecordTheirArgumentsAndDefaults) {
    core::ClassInfo info;
    info.name = "test.zoo.Made";
    // One default for two parameters belongs to the last, so the name may be left out. The leg
    // count still has to be given, or it reads as null.
    core::ClassBuilder<Animal>(info).constructor<int, std::string>({"rex"});
    EXPECT_EQ(info.ctorArity, 2);
    ASSERT_EQ(info.ctorParams.size(), 2u);
    EXPECT_EQ(info.ctorParams[1].kind, core::ParamInfo::Kind::Text);
    Value three[] = {Value(3)};
    auto made = std::static_pointer_cast<Animal>(info.factory(three));
    EXPECT_EQ(made->legs, 3);
    EXPECT_EQ(made->name, "rex");
    Value named[] = {Value(2), Value("tom")};
    EXPECT_EQ(std::static_pointer_cast<Animal>(info.factory(named))->name, "tom");
    EXPECT_EQ(Registry::find("test.zoo.Stone")->ctorArity, 0);
}

// A gate put before members refuses each of them, by every route a script takes (a call, the
// method read as a value and called later, a field written by name or through a cached
// reference, a static), before the member runs; the class's other members answer. A name the
// class does not register is refused at once.
TEST(Registry, AGateRefusesItsMembersByEveryRouteBeforeTheyRun) {
    using regtest::Caged;
    // The gate is put on the class itself and is not taken off here. It lets calls through as long
    // as shut is false.
    Registry::gate("test.zoo.Caged", {"feed", "mood", "visit"}, &Caged::refuseWhileShut);
    auto caged = std::make_shared<Caged>();
    // Both closures are read while the cage is open, so refusing them later shows that the gate is
    // asked at the call and not just at the read.
    const Value feedLater = Registry::get(*caged, "feed");
    const Value visitLater = Registry::getStatic("test.zoo.Caged", "visit");
    core::MemberRef mood("mood");
    Caged::shut = true;
    // The same routes are run twice, first shut and expected to throw, then open and expected to
    // work.
    const struct {
        const char* route;
        std::function<void()> use;
    } routes[] = {
        {"call", [&] { Registry::call(*caged, "feed", {}); }},
        {"method read as a value", [&] { feedLater.closure()->call({}); }},
        {"field written", [&] { Registry::set(*caged, "mood", Value(3)); }},
        {"field written through a cached reference", [&] { mood.set(*caged, Value(3)); }},
        {"static", [&] { Registry::callStatic("test.zoo.Caged", "visit", {}); }},
        {"static read as a value", [&] { visitLater.closure()->call({}); }},
    };
    for (const auto& r : routes) EXPECT_THROW(r.use(), core::ScriptError) << r.route;
    EXPECT_EQ(caged->fed, 0);
    EXPECT_EQ(caged->mood, 0);
    EXPECT_EQ(Caged::visits, 0);
    // Neither look nor fed is among the gated names, so both work while the cage is shut; this
    // write leaves fed at 1.
    Registry::call(*caged, "look", {});
    Registry::set(*caged, "fed", Value(1));
    Caged::shut = false;
    // Two of the routes feed, which takes fed from 1 to 3; two write mood as 3; two visit, which
    // makes 2.
    for (const auto& r : routes) r.use();
    EXPECT_EQ(caged->fed, 3);
    EXPECT_EQ(caged->mood, 3);
    EXPECT_EQ(Caged::visits, 2);
    // The counter is static and would carry over into a later use of the class.
    Caged::visits = 0;
    EXPECT_THROW(Registry::gate("test.zoo.Caged", {"sleep"}, &Caged::refuseWhileShut), std::logic_error);
}
