#pragma once
// The pass that runs after every handled change of an edit's text (and for HandleEditAutoFormat):
// over the lines of the change, from the first changed line to the caret's line, the characters
// that are not legal (or past their maximum count, counted from behind the caret first) are
// removed, then the range takes the edit's default format (or the selection's format from before)
// and every word that matches a rule takes the rule's font (and, with kRuleReplaceWord, its
// letters). A word is a run of bytes 0x21..0x7E other than '(' and ')'. The pass's own changes
// raise no change handling (the busy flag), and the selection is kept (moved back over removed
// characters). Nothing for a window without an edit, or an edit with neither rules nor legal
// characters.
#include <cstdint>

namespace orv::gui {

void ApplyEditAutoFormat(std::uintptr_t window);

}  // namespace orv::gui
