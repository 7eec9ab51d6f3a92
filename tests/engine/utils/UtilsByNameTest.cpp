// Colour matrices and polygons misused by name: refusals name the member, far indices and
// states a script set give plain results, and no object can be made to hold itself.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/Array.h"
#include "core/Registry.h"
#include "core/ScriptError.h"
#include "support/ByName.h"

using byname::call;
using byname::get;
using byname::list;
using byname::make;
using byname::set;
using core::Value;

namespace {

// Goes through the registry, as a script would, so the outline holds the same kind of objects that
// a script passes in.
Value point(double x, double y) { return make("platform.geom.Point", {x, y}); }

TEST(UtilsByName, NoMatrixOrPolygonCanHoldItself) {
    Value m = make("com.plindex.utils.ColorMatrix"), n = make("com.plindex.utils.ColorMatrix");
    Value p = make("com.plindex.utils.PolyDecompBayazit", {list({})});
    struct Row {
        const char* what;
        Value target;
        const char* field;
        Value value;
        const char* error;
    };
    set(n, "preHue", m);
    // n already holds m as its hue matrix. Setting n on m in the second row would close the loop
    // m, n, m, which a check for the matrix itself alone would miss.
    const Row rows[] = {
        {"a matrix as its own hue matrix", m, "preHue", m,
         "ColorMatrix.preHue: a hue matrix may not lead back to the matrix that holds it"},
        {"a loop through another matrix", m, "postHue", n,
         "ColorMatrix.postHue: a hue matrix may not lead back to the matrix that holds it"},
        {"a matrix in its own list", m, "matrix", list({1.0, m}),
         "ColorMatrix.matrix: the list holds numbers, not lists, maps, functions or objects"},
        {"a polygon in its own outline", p, "points", list({point(0, 0), p}),
         "PolyDecompBayazit.points: the outline holds points only"},
    };
    for (const Row& r : rows) {
        // The field is read before the attempt so that the last check can compare object identity.
        // A refused value must leave the old object in place, not an empty field or an equal copy.
        Value before = get(r.target, r.field);
        try {
            set(r.target, r.field, r.value);
            // Records that the value was accepted without ending the loop, so the other rows are
            // still tried.
            ADD_FAILURE() << r.what << ": no error";
        } catch (const core::ScriptError& e) {
            EXPECT_STREQ(e.what(), r.error) << r.what;
        }
        EXPECT_EQ(get(r.target, r.field).object(), before.object()) << r.what << ": the field keeps its value";
    }
    // Numbers in the list and points in the outline are taken.
    set(m, "matrix", list({1.0, 2.0}));
    set(p, "points", list({point(0, 0), Value(), point(1, 0)}));
}

TEST(UtilsByName, HueRotationMakesItsMatricesAgainWhenTakenAway) {
    // One matrix makes its hue matrices in the usual way. The other has the flag set by a script
    // and must end with the same numbers, which shows that rotateHue does not rely on the flag
    // alone.
    Value fresh = make("com.plindex.utils.ColorMatrix"), told = make("com.plindex.utils.ColorMatrix");
    set(told, "hueInitialized", true);  // claims its hue matrices while it has none
    call(fresh, "rotateHue", {30.0});
    call(told, "rotateHue", {30.0});
    for (const char* c : {"m11", "m12", "m23", "m31"})
        EXPECT_DOUBLE_EQ(get(told, c).toFloat(), get(fresh, c).toFloat()) << c;
}

TEST(UtilsByName, FarPolygonIndicesWrap) {
    Value p = make("com.plindex.utils.PolyDecompBayazit",
                   {list({point(0, 0), point(2, 0), point(2, 2), point(0, 2)})});
    // The length is read back from the polygon because the constructor may drop corners; a count
    // other than 4 would invalidate the indices below.
    const int n = int(get(p, "points").array()->items.size());
    ASSERT_EQ(n, 4);
    // The sum is done in 64 bits because INT_MAX + 4 does not fit in an int. 2147483647 leaves 3
    // when divided by 4, so this is the last corner.
    EXPECT_EQ(call(p, "at", {INT_MAX}).object(), call(p, "at", {int((int64_t(INT_MAX) + n) % n)}).object());
    // INT_MIN is a multiple of 4 and so lands on corner 0. With a length that does not divide it,
    // the remainder would be negative.
    EXPECT_EQ(call(p, "at", {INT_MIN}).object(), call(p, "at", {0}).object());
    // A square has no reflex corner, so false is the right answer for any index; the extreme ones
    // must reach it without an error.
    EXPECT_FALSE(call(p, "isReflex", {INT_MIN}).toBool());
    EXPECT_FALSE(call(p, "isReflex", {INT_MAX}).toBool());
}

}  // namespace
