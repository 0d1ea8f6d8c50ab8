// The script walk and the inline commands.
#include "pipeline/effects/script/script_execution.h"

#include <cmath>

#include "pipeline/effects/binding/camera_semantics.h"
#include "pipeline/effects/binding/semantic_updates.h"
#include "pipeline/effects/drawing/effect_stepping.h"
#include "pipeline/queue/light_gathering.h"
#include "pipeline/queue/renderer_state.h"
#include "pipeline/queue/target_switch.h"
#include "render/core/render_state_cache.h"
#include "render/facade/device/facade_state.h"
#include "render/interfaces/render_device.h"
#include "scene/view/light_record.h"

namespace orv::pipeline {

namespace {

using render::core::RenderTargetRecord;

// The handlers take no arguments: ExecuteEffectScript stores the command here before calling one,
// and they read their operands from it.
EffectScriptNode* g_node = nullptr;
// A one-time redirect set by ScriptLoopEnd; the walk takes it right after the handler returns and
// clears it.
EffectScriptNode* g_jump = nullptr;
std::uint32_t g_clearColour = 0;
float g_clearDepth = 1.0f;

EffectScriptNode* NextNode(const EffectScriptNode& node) {
    return node.link.next != nullptr ? node.link.next->owner : nullptr;
}
render::Ax::Effect* Fx() {
    ShaderEffect* effect = Stepping().effect;
    return effect != nullptr && effect->state.effect != nullptr ? effect->state.effect->effect : nullptr;
}
// Reads the current command's parameter from the effect being stepped. False when the command has
// no parameter handle, no effect is loaded or GetValue fails; each caller has its own fallback.
bool ReadParameter(void* out, std::uint32_t bytes) {
    render::Ax::Effect* fx = Fx();
    return g_node->argument != 0 && fx != nullptr && fx->GetValue(g_node->argument, out, 0, bytes);
}

// The target a render-target command names: the instance's target of that position when it has a
// texture, else what the cycle saved for that index (the scene's own target).
RenderTargetRecord* ResolveTarget(bool depth, std::uint32_t index) {
    const auto position = static_cast<std::intptr_t>(g_node->argument);
    ShaderInstance* instance = Stepping().instance;
    if (position >= 0 && instance != nullptr) {
        const std::vector<ShaderRenderTarget*>& targets = depth ? instance->depthArray : instance->colourArray;
        // The arrays end with a null entry, which the added 1 keeps out of reach: two targets make
        // three entries, so positions 0 and 1 pass and 2 does not.
        if (static_cast<std::size_t>(position) + 1 < targets.size()) {
            ShaderRenderTarget* target = targets[static_cast<std::size_t>(position)];
            if (target->texture != nullptr && target->texture->surface != nullptr)
                return render::core::AcquireRenderTargetRecord(target->texture->surface);
        }
    }
    const EffectCycleState& cycle = Stepping().effect->cycle;
    if (depth) return cycle.depth;
    // Index 0 uses the colour target taken from the cache; the other indices use the targets saved
    // per index.
    return index == 0 ? cycle.colour : cycle.colourTargets[index];
}

}  // namespace

EffectScriptNode* CurrentScriptNode() { return g_node; }
std::uint32_t ClearColorValue() { return g_clearColour; }
float ClearDepthValue() { return g_clearDepth; }
void ResetClearValues() {
    g_clearColour = 0;
    g_clearDepth = 1.0f;
}

std::uint32_t ColourByte(float component) {
    const float scaled = component * 255.0f;
    // Out of range and NaN convert as the processor's truncation does: the "integer indefinite".
    if (!(scaled > -2147483649.0f && scaled < 2147483648.0f)) return 0x80000000u & 0xFFu;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFFu;
}

// Between calls the place and the loop count live in the cursor, so a loop may contain a Pass or
// Draw: the walk returns to its caller in the middle of the loop and the next call goes on from
// there.
std::uint32_t ExecuteEffectScript(ScriptCursor& cursor) {
    EffectScriptNode* next = cursor.current;
    std::uint32_t nodeClass = kScriptEnd;
    for (;;) {
        EffectScriptNode* c = next;
        if (c == nullptr) {
            nodeClass = kScriptEnd;
            break;
        }
        g_node = c;
        nodeClass = c->nodeClass;
        // Fetched before the handler runs, so that a jump set by the handler can replace it.
        next = NextNode(*c);
        if (cursor.run != 0) {
            if (nodeClass != kScriptInline) break;
        } else {
            // A run of 0 means a loop is being skipped. Passes and draws in it are passed over
            // too; only LoopEnd, which sets run again, and the end of the script are acted on.
            if (nodeClass == kScriptEnd) break;
            if (c->opcode != 14) continue;
        }
        // The script entries follow the 37 semantics, so RenderColorTarget (3) is entry 40 and
        // RenderPort (15) is entry 52.
        SemanticHandlerAt(37 + c->opcode)();
        if (g_jump != nullptr) {
            next = g_jump;
            g_jump = nullptr;
        }
    }
    // A RenderPort changed the camera: it takes effect before the caller draws.
    if (ShaderEffect* effect = Stepping().effect; effect != nullptr && (effect->flags & kEffectCameraChanged) != 0) {
        effect->flags &= ~kEffectCameraChanged;
        UpdateCameraSemantics();
    }
    if (nodeClass == kScriptEnd) {
        cursor.current = cursor.nodes.first != nullptr ? cursor.nodes.first->owner : nullptr;
        // Clears a skip or count still in force, so the next walk starts by running commands.
        cursor.run = 1;
    } else {
        cursor.current = next;
    }
    return nodeClass;
}

void ScriptRenderColorTarget() {
    RenderTargetRecord* record = ResolveTarget(false, 0);
    BindColourTarget(record);  // with no record the cache keeps its target
    Stepping().colourTargets[0] = record;
}

void ScriptRenderColorTargetK() {
    // RenderColorTarget1 has opcode 5 and so gives index 1.
    const std::uint32_t k = g_node->opcode - 4;
    RenderTargetRecord* record = ResolveTarget(false, k);
    if (render::facade::IMosk3DDevice9* device = render::facade::Facade().device) {
        render::Ax::RenderTargetView* view =
            record != nullptr && record->surface != nullptr ? record->surface->colourView : nullptr;
        device->device->SetRenderTarget(k, view);
    }
    // Recorded even when it is null or there is no device, so the stepping state shows what the
    // script last asked for.
    Stepping().colourTargets[k] = record;
}

void ScriptRenderDepthTarget() {
    RenderTargetRecord* record = ResolveTarget(true, 0);
    // Without a record no depth target is bound, and only the pending pass state is committed.
    if (record == nullptr) {
        CommitPendingPassState();
        return;
    }
    BindDepthTarget(record);
}

void ScriptClearSetColor() {
    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!ReadParameter(rgba, 16)) {
        g_clearColour = 0;
        return;
    }
    // The parameter is in red, green, blue, alpha order and the result in 0xAARRGGBB: (1, 0.5, 0,
    // 1) gives 0xFFFF7F00.
    g_clearColour =
        ColourByte(rgba[3]) << 24 | ColourByte(rgba[0]) << 16 | ColourByte(rgba[1]) << 8 | ColourByte(rgba[2]);
}

void ScriptClearSetDepth() {
    float depth = 0.0f;
    // A failed read gives depth 0, not the 1.0 that ResetClearValues sets.
    g_clearDepth = ReadParameter(&depth, 4) ? depth : 0.0f;
}

// Only records a request in the renderer's pending state. The value is copied now, so a later
// ClearSetColor or ClearSetDepth does not change this request, and the flags add up, so colour and
// depth can both be pending.
void ScriptClear() {
    PendingPassState& pending = Renderer().pending;
    if (g_node->argument == 1) {
        pending.flags |= render::core::kClearRequestColour;
        pending.colour = g_clearColour;
    } else {
        pending.flags |= render::core::kClearRequestDepth;
        pending.depth = g_clearDepth;
    }
}

void ScriptLoopByCount() {
    ScriptCursor& cursor = *g_node->owner;
    std::int32_t count = 0;
    // A count of 0 or less skips the loop (a negative count would otherwise run about four billion
    // times).
    cursor.run = ReadParameter(&count, 4) && count > 0 ? count : 0;
}

void ScriptLoopEnd() {
    ScriptCursor& cursor = *g_node->owner;
    // The body runs once before each test: a count of 3 goes to 2 and 1 with a jump back, then to
    // 0, which ends the loop. A skipped loop arrives with 0 and must not be decremented.
    if (cursor.run != 0 && --cursor.run != 0) {
        // Jumps to the node after LoopByCount, not to it, since running it again would reload the
        // count.
        g_jump = NextNode(*reinterpret_cast<EffectScriptNode*>(g_node->argument));
        return;
    }
    // Back to the normal running state, after a finished loop as well as a skipped one.
    cursor.run = 1;
}

void ScriptRenderPort() {
    ShaderEffect& effect = *Stepping().effect;
    const std::int32_t p = g_node->lightIndex;
    // For preprocess and postprocess effects only the index is kept; the light and the camera flag
    // stay as they are.
    if ((effect.flags & (kEffectPreprocess | kEffectPostprocess)) != 0) {
        Stepping().renderPortIndex = p;
        return;
    }
    scene::EntityRecord* light = nullptr;
    // Indices 8 to 15 name no light: there are 8 light slots and 8 gathered lights.
    if (p >= 0 && p < static_cast<std::int32_t>(render::core::kLightSlots)) {
        // A light in the state cache's slot comes before the gathered light of the same number. If
        // neither exists, the earlier choice stays.
        render::core::RenderStateCache* cache = render::core::StateCache();
        if (cache != nullptr && cache->slots[static_cast<std::size_t>(p)] != nullptr)
            light = cache->slots[static_cast<std::size_t>(p)]->entity;
        else
            light = GatheredLights().table[static_cast<std::size_t>(p)];
        if (light == nullptr) return;
    } else if (p != -1) {
        return;
    }
    // Choosing the same light again does not cause another camera update. A port of -1 arrives
    // here with a null light and so clears an earlier choice.
    if (light == effect.cycle.renderPortLight) return;
    effect.cycle.renderPortLight = light;
    // ExecuteEffectScript tests this flag when its walk stops, so several RenderPort commands in
    // one walk cost a single update.
    effect.flags |= kEffectCameraChanged;
}

}  // namespace orv::pipeline
