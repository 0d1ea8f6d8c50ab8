#pragma once
// Running a technique's or pass's script: ExecuteEffectScript walks the commands from the cursor's
// current one, carries out the inline commands (render targets, clear values, clears, counted
// loops, render ports) on the way, and stops at the first command only its caller can perform: a
// Pass, a Draw, a ScriptExternal or the end. It answers that command's class and leaves the cursor
// after it (rewound to its first command at the end). The inline commands are the script entries of
// the semantic handler table and read the command being run from CurrentScriptNode.
#include <cstdint>

#include "pipeline/effects/shaders/effect_records.h"

namespace orv::pipeline {

std::uint32_t ExecuteEffectScript(ScriptCursor& cursor);
// The command the walk stopped at (or is running).
EffectScriptNode* CurrentScriptNode();

// The values the clear commands use (0xAARRGGBB and a depth), kept across scripts and frames.
std::uint32_t ClearColorValue();
float ClearDepthValue();
void ResetClearValues();

// A colour component as the clear colour's byte: times 255, truncated toward zero as x86 does for
// any float (NaN and values beyond a 32-bit integer give 0x80000000), and its low 8 bits.
std::uint32_t ColourByte(float component);

// The inline commands (table entries 40 to 52).
void ScriptRenderColorTarget();
void ScriptRenderColorTargetK();
void ScriptRenderDepthTarget();
void ScriptClearSetColor();
void ScriptClearSetDepth();
void ScriptClear();
void ScriptLoopByCount();
void ScriptLoopEnd();
void ScriptRenderPort();

}  // namespace orv::pipeline
