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
const MString& slotIconName(const MStringArray& names, int slot);

// Entry `slot` of the array, or "" / 0 when the array has no such entry.
const MString& slotText(const MStringArray& texts, int slot);
int slotFlag(const MIntArray& flags, int slot);

// A double truncated toward zero, clamped to the int range first (NaN gives 0).
int truncateToInt(double value);

// The value clamped to the int range.
int clampToInt(long long value);

}  // namespace HaloDeckText
