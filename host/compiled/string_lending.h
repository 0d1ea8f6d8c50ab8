#pragma once
// Lending strings to commands. Commands take zero-terminated texts and hand texts back through a
// text out-pointer; a string is lent to them either as a plain text to read or, through its view
// word, as a text cell that the command may fill, optionally tied to a number variable. Every lend
// is entered in one of two lending lists, and after each statement that lent strings compiled code
// calls tzStrTmpClean with the number of lends it made: the clean releases the temporaries, adopts
// texts that commands stored into their strings without copying, and writes numbers back.
// No text is copied to lend a string: the view is the body's own buffer.
#include <cstdint>

#include "host/compiled/string_object.h"

namespace orv::host {

// Lends the object's text to be read: the view is set to the body's characters and the object is
// entered in the temporary view list. An object that is lent already is replaced by a new
// temporary sharing its body. Gives the characters, valid until the clean.
const char* ViewAsTemporaryText(StringObject* object);

// Lends the variable's string by reference. When the variable's object is shared (count above 1),
// lent already or a constant, the variable first gets a new object of its own sharing the body,
// and the old object loses the variable's count. The lent object's view is set and it is entered
// in the reference view list with the pending write-back and number variable, which are cleared.
// Gives the lent object.
StringObject* LendAsReference(StringObject** variable);

// As LendAsReference, tying the lend to a number slot instead of a number variable. Gives slot.
void* LendForNumberSlot(void* slot, StringObject** variable);

// As LendAsReference; gives the address of the object's view word, a text out-pointer through
// which a command may store a text of its own from the engine heap.
char** LendTextCell(StringObject** variable);

// After a lend by reference: whether the command stored a new text in the view. A new text
// becomes the object's body as it is (capacity = length + 1); the view is cleared either way.
bool FoldBackView(StringObject* object);

// The clean after a statement: processes the newest `references` lends by reference and the
// newest `temporaries` plain-text lends of the calling thread (and of constants), each once.
// Counts beyond the pending lends stop at the oldest; negative counts process nothing.
void CleanTempStrings(std::int32_t references, std::int32_t temporaries);

// Sets the write-back that the next lend takes.
void SetPendingWriteBack(StringWriteBack routine, void* numberVariable);

// Write-backs run by the clean. The first three read the string's text into its number variable
// (an int32_t, double or float); the last three give the string a new body holding the decimal
// text of its number slot (an int32_t, or a double or float truncated toward zero).
void WriteBackInt(StringObject* object);
void WriteBackDouble(StringObject* object);
void WriteBackFloat(StringObject* object);
void WriteBackIntText(StringObject* object);
void WriteBackDoubleText(StringObject* object);
void WriteBackFloatText(StringObject* object);

// Takes every pending lend out of the lending lists, freeing texts that commands stored into
// cells that no clean will adopt. Used by the shutdown of compiled-code objects.
void AbandonPendingLends();

}  // namespace orv::host
