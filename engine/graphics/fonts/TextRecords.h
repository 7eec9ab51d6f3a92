#pragma once
#include <vector>

#include "core/Shared.h"

namespace plindex {

/// The glyph records of a text its owner draws again and again (a label's, the drawing
/// context's), and the shared array that scripts read and change them through by name: one array
/// for the owner's life, until a script stores another. A redraw renders the records as plain
/// numbers, which the batch is drawn from; the array is brought up to date with them only when
/// something can see it: at once when the redraw finds it held outside the owner too (a script
/// keeps it), else when it is next read. A text redrawn every frame whose records nobody reads
/// so writes no array entries.
class TextRecords {
public:
    /// Starts a redraw: the plain numbers, emptied, for `BitmapFont::render` to append to.
    std::vector<double>& rewrite() {
        numbers_.clear();
        return numbers_;
    }
    /// Ends a redraw (see the class).
    void finish();

    /// The shared array, up to date: the one object every read by name answers.
    const core::Ref<core::Array>& shared() const;
    /// A script's write by name: that array from then on as it is (a value that is no array, a
    /// new empty one), written over by the next redraw.
    void assign(const core::Value& v);
    /// The array's length and its entries as numbers, as a script reads them.
    size_t size() const { return shared()->items.size(); }
    double operator[](size_t i) const {
        shared();
        return array_[i];
    }

private:
    /// Writes the numbers over the array's entries in place (into the entries it has, then ones
    /// it grows by; entries past the last record dropped).
    void write() const;

    std::vector<double> numbers_;
    core::ArrayOf<double> array_;
    /// The array lacks the last redraw's records (brought up to date by a read, const as it is).
    mutable bool behind_ = false;
};

}  // namespace plindex
