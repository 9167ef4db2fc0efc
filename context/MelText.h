// Text that the context writes into MEL commands: labels as MEL string literals,
// the checks that keep names from menu data to plain words, numbers as digits, and
// the slot entries read from the per-slot arrays without reading past their ends.
#pragma once

#include <maya/MIntArray.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

namespace HaloDeckText {

// Appends the text between double quotes, with a backslash before each backslash
// and double quote, and line feed, tab and carriage return written as \n, \t and
// \r, so that any label stays one string literal inside one statement.
void appendMelStringLiteral(MString& command, const MString& text);

// A menu name: one or more ASCII letters, digits or underscores. Only such a name
// may follow "$gOVK_" or be handed to a menu script's procedure.
bool isMenuName(const MString& name);

// An icon control name: one or more ASCII letters, digits, underscores and '|'
// path separators.
bool isControlName(const MString& name);

// The empty string, for references that have nothing to refer to.
const MString& emptyText();

// Entry `slot` of the names, or "" when the array has no such entry or the entry is
// not a control name: a name that can address no control is an empty slot.
// The string arrays are taken modifiable (and left unchanged) because only the
// modifiable index operator hands out a reference into the array; the const one
// returns a copy. The reference is good until the array is next changed.
const MString& slotIconName(MStringArray& names, int slot);

// Entry `slot` of the array, or "" / 0 when the array has no such entry.
const MString& slotText(MStringArray& texts, int slot);
int slotFlag(const MIntArray& flags, int slot);

// True when the text begins with the head (a head of "" begins every text).
bool beginsWith(const MString& text, const char* head);

// The characters of the text from index `start` to its end, or "" when start lies
// at or past the end; never a substring outside the text.
MString textFrom(const MString& text, unsigned int start);

// A double truncated toward zero, clamped to the int range first (NaN gives 0).
// Sums and products of ints are worked out in doubles (exact while under 2^53) and
// brought back through this, so no int arithmetic can overflow.
int truncateToInt(double value);

}  // namespace HaloDeckText
