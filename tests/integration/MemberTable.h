#pragma once
// The documented interface of every class scripts reach by name, kept as test data in
// tests/integration/members/*.members: each class's constructor and members with their kinds.
//
// One line each; '#' starts a comment:
//
//   class <dotted name>                   the rows below belong to this class
//   new(<params>)                         the constructor by name and its parameters
//   make(<values>) <member>=<value> ...   made by name with these arguments, the members read
//                                         back these values (the first make also makes the
//                                         object the other rows are tried on)
//   field <name>                          a field, read and written
//   property <name>                       an accessor pair, read and written like a field
//                                         (plain access and property access both reach it)
//   readonly <name>                       read, not written
//   writeonly <name>                      written (a read gives nothing to rely on)
//   stored <name>                         a property with storage: plain access reaches the
//                                         stored value, property access its accessors
//   accessor <name>                       a property without storage answered in property access
//                                         only: the class leaves a plain access to its base
//   method <name>(<params>) [-> <result>] an operation called on an object
//   static <name>(<params>) [-> <result>] an operation called on the class
//   staticfield <name>                    a static variable
//   constant <name>                       a static that cannot be written
//   omitted <name> <reason>               deliberately not reachable by name, and why
//
// A parameter is a name, or name=<value> for one with a default ('?' for a default that is not
// a plain value). A value is a number, true, false, null or a text in double quotes. A result
// is one of:
//   itself [<member>.<member>...]  the object itself, or the object those members read give
//   into <param>                   the object handed in as that parameter
//   pooled                         a vector of the vector pool, when the `pooled` flag is set
//   new | copy                     a new object at every call
#include <string>
#include <vector>

#include "core/Value.h"

namespace membertable {

struct Param {
    std::string name;
    bool hasDefault = false;
    bool plainDefault = false;  ///< the default is a plain value (not '?')
    core::Value value;          ///< the default, when plain
};

struct Row {
    enum class Kind { New, Make, Field, Property, ReadOnly, WriteOnly, Stored, Accessor, Method, Static, StaticField, Constant, Omitted };
    Kind kind;
    std::string name;                       ///< member name; empty for new and make
    std::vector<Param> params;              ///< new, method, static
    std::string result;                     ///< itself, into, pooled, new, copy or empty
    std::string resultArg;                  ///< itself: the member path; into: the parameter
    std::vector<core::Value> args;          ///< make: the arguments
    std::vector<std::pair<std::string, core::Value>> reads;  ///< make: member and value read back
    std::string reason;                     ///< omitted
    std::string where;                      ///< file and line, for messages
};

struct ClassRows {
    std::string name;
    std::vector<Row> rows;
    std::string where;
};

/// Every class of every table file, in file-name order, then in each file's order. Throws a text
/// naming the file and line of a row it cannot read.
const std::vector<ClassRows>& classes();

/// Reads one table text (for tests of the reader itself); `file` names it in errors.
std::vector<ClassRows> parse(const std::string& text, const std::string& file);

/// The member names each class lists (every row but new and make), in order.
std::vector<std::pair<std::string, std::vector<std::string>>> listedMembers();

/// The reason a listed member is deliberately not reachable by name, or null when it must be.
const std::string* omittedReason(const std::string& cls, const std::string& member);

}  // namespace membertable
