// Key-framed animation sets, the animation controller, and the quaternion math they sample with.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/d3dx9/model/model_functions.h"
#include "platform/d3dx9/model/ref_counted.h"

namespace orv::platform::d3dx9 {
namespace {

using d3d9::D3DERR_INVALIDCALL;
using d3d9::S_OK;

// Plays key-framed animation: a set keeps named scale, rotation and translation tracks and samples
// them at a time, and a controller blends several sets into memory the caller owns. AdvanceTime
// moves the track positions first, then for each registered output finds the animation of the same
// name in the tracks' sets, folds the position into the set's period, samples it with GetSRT and
// writes the blended pose. Sets are shared by reference count between the controller's list and
// its tracks. Sets and outputs must be registered, and sets put on tracks, before an advance can
// write anything.
XQuaternion Normalized(XQuaternion q) {
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A zero quaternion has no direction to keep, so it becomes the identity rather than a
    // division by zero.
    if (length <= 0.0f) return {0, 0, 0, 1};
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Weights both ends by sines so the angle grows evenly with t. From the identity to 90 degrees
// about z, cosine is 0.7071 and the angle 45 degrees; at t = 0.5 both weights are 0.5412, giving
// (0, 0, 0.3827, 0.9239), a turn of 45 degrees.
XQuaternion Slerp(XQuaternion a, XQuaternion b, float t) {
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so flipping one end changes no pose but keeps the path under
    // half a turn.
    if (cosine < 0) {  // the shorter way round
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1.0f - t, wb = t;
    // Near-equal ends keep the linear weights, because the sine below would approach zero. The
    // test also keeps acos away from cosines that rounding has pushed above 1.
    if (cosine < 0.9999f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    // Linear weights shorten the result slightly, so it is brought back to unit length.
    return Normalized({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

XVector3 Lerp(XVector3 a, XVector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The value of a key track at `ticks`: the first key before it, the last after it, else the
// interpolation between the two keys around it. Keys are sorted by time.
template <class Key, class Value, class Mix>
Value Sample(const std::vector<Key>& keys, double ticks, Value fallback, Mix mix) {
    if (keys.empty()) return fallback;
    // These two exits also guarantee a key on both sides of the search below, so neither `later -
    // 1` nor `later` can leave the vector.
    if (ticks <= keys.front().Time) return keys.front().Value;
    if (ticks >= keys.back().Time) return keys.back().Value;
    const auto later =
        std::upper_bound(keys.begin(), keys.end(), ticks, [](double t, const Key& key) { return t < key.Time; });
    // upper_bound gives the first key strictly later than ticks. With keys at 0, 10 and 20 and
    // ticks 15, a is the key at 10, b the one at 20, and t is 0.5. Of several keys sharing a time,
    // the last one is taken as a.
    const Key& a = *(later - 1);
    const Key& b = *later;
    const double span = b.Time - a.Time;
    const float t = span > 0 ? static_cast<float>((ticks - a.Time) / span) : 0.0f;
    return mix(a.Value, b.Value, t);
}

struct Animation {
    std::string name;
    std::vector<XKeyVector3> scale;
    std::vector<XKeyQuaternion> rotation;
    std::vector<XKeyVector3> translation;
};

// Sample and GetPeriod rely on this order. The sort is stable, so keys with equal times stay in
// the caller's order. A null pointer is fine when count is 0.
template <class Key>
std::vector<Key> SortedCopy(const Key* keys, DWORD count) {
    std::vector<Key> copy(keys, keys + count);
    std::stable_sort(copy.begin(), copy.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
    return copy;
}

// `member` picks which of the three tracks to copy. No size is passed, so the caller's array must
// hold as many keys as the matching GetNum...Keys call reports.
template <class Key>
HRESULT CopyKeys(const std::vector<Animation>& animations, DWORD animation, std::vector<Key> Animation::*member,
                 Key* keys) {
    if (animation >= animations.size() || keys == nullptr) return D3DERR_INVALIDCALL;
    const auto& source = animations[animation].*member;
    std::copy(source.begin(), source.end(), keys);
    return S_OK;
}

class KeyframedAnimationSet final : public RefCounted<XKeyframedAnimationSet> {
 public:
    KeyframedAnimationSet(std::string name, double ticksPerSecond, DWORD playback, DWORD capacity)
        : name_(std::move(name)), ticksPerSecond_(ticksPerSecond), playback_(playback), capacity_(capacity) {}

    const char* GetName() override { return name_.c_str(); }
    // Seconds from time 0 to the latest key of any animation in the set; back() is the latest
    // because the tracks are sorted. A last key at 9600 with 4800 ticks per second gives 2.
    // Animations that end earlier hold their last key until the period is over.
    double GetPeriod() override {
        float last = 0;
        for (const Animation& a : animations_) {
            if (!a.scale.empty()) last = std::max(last, a.scale.back().Time);
            if (!a.rotation.empty()) last = std::max(last, a.rotation.back().Time);
            if (!a.translation.empty()) last = std::max(last, a.translation.back().Time);
        }
        return last / ticksPerSecond_;
    }
    // Loop: the position modulo the period, where the end of a cycle (a positive multiple of the
    // period) shows the last pose rather than the first. Once: held at 0 and at the period.
    // Ping-pong: forwards and backwards in turn.
    double GetPeriodicPosition(double position) override {
        const double period = GetPeriod();
        // A set with no keys, or with none after time 0, has no cycle to fold into, and fmod by
        // zero would give NaN.
        if (period <= 0) return 0;
        if (playback_ == D3DXPLAY_ONCE) return std::clamp(position, 0.0, period);
        if (playback_ == D3DXPLAY_PINGPONG) {
            // One full cycle is there and back. With period 2, position 3 gives phase 3, past the
            // turn, so the result is 4 - 3 = 1. Negative positions mirror positive ones.
            double phase = std::fmod(std::fabs(position), 2 * period);
            return phase > period ? 2 * period - phase : phase;
        }
        // With period 2, position 5 gives 1, and position -0.5 gives fmod -0.5, lifted to 1.5.
        // Position 4 gives 0, which the last step turns into 2; position 0 itself stays 0.
        double phase = std::fmod(position, period);
        if (phase < 0) phase += period;
        if (phase == 0 && position > 0) phase = period;
        return phase;
    }
    double GetSourceTicksPerSecond() override { return ticksPerSecond_; }
    DWORD GetPlaybackType() override { return playback_; }
    DWORD GetNumAnimations() override { return static_cast<DWORD>(animations_.size()); }
    // The name is lent, not copied: it belongs to the set, and registering another animation may
    // move the storage it points into.
    HRESULT GetAnimationNameByIndex(DWORD index, const char** name) override {
        if (name == nullptr || index >= animations_.size()) return D3DERR_INVALIDCALL;
        *name = animations_[index].name.c_str();
        return S_OK;
    }
    // Exact, case-sensitive search in registration order, so the first of two equal names wins.
    // WriteOutput uses the E_FAIL answer to pass over sets that do not animate an output.
    HRESULT GetAnimationIndexByName(const char* name, DWORD* index) override {
        if (name == nullptr || index == nullptr) return D3DERR_INVALIDCALL;
        for (std::size_t i = 0; i < animations_.size(); ++i) {
            if (animations_[i].name == name) {
                *index = static_cast<DWORD>(i);
                return S_OK;
            }
        }
        return d3d9::E_FAIL;
    }
    DWORD GetNumScaleKeys(DWORD a) override { return a < animations_.size() ? Count(animations_[a].scale) : 0; }
    DWORD GetNumRotationKeys(DWORD a) override { return a < animations_.size() ? Count(animations_[a].rotation) : 0; }
    DWORD GetNumTranslationKeys(DWORD a) override {
        return a < animations_.size() ? Count(animations_[a].translation) : 0;
    }
    HRESULT GetScaleKeys(DWORD a, XKeyVector3* keys) override {
        return CopyKeys(animations_, a, &Animation::scale, keys);
    }
    HRESULT GetRotationKeys(DWORD a, XKeyQuaternion* keys) override {
        return CopyKeys(animations_, a, &Animation::rotation, keys);
    }
    HRESULT GetTranslationKeys(DWORD a, XKeyVector3* keys) override {
        return CopyKeys(animations_, a, &Animation::translation, keys);
    }
    // Copies the name and keys, so the caller's arrays may go away afterwards. Indices follow
    // registration order and stay valid, since nothing removes an animation. Names are not checked
    // for duplicates.
    HRESULT RegisterAnimationSRTKeys(const char* name, DWORD numScale, DWORD numRotation, DWORD numTranslation,
                                     const XKeyVector3* scaleKeys, const XKeyQuaternion* rotationKeys,
                                     const XKeyVector3* translationKeys, DWORD* index) override {
        // The capacity is the numAnimations given at creation; a set created with 0 accepts none.
        if (name == nullptr || animations_.size() >= capacity_) return D3DERR_INVALIDCALL;
        if ((numScale && !scaleKeys) || (numRotation && !rotationKeys) || (numTranslation && !translationKeys))
            return D3DERR_INVALIDCALL;
        try {
            animations_.push_back({name, SortedCopy(scaleKeys, numScale), SortedCopy(rotationKeys, numRotation),
                                   SortedCopy(translationKeys, numTranslation)});
        } catch (const std::bad_alloc&) {
            return d3d9::E_OUTOFMEMORY;
        }
        if (index) *index = static_cast<DWORD>(animations_.size() - 1);
        return S_OK;
    }
    // Expects a position in seconds already folded by GetPeriodicPosition; an unfolded one merely
    // holds at the first or last key. A track without keys yields its neutral value: scale 1, no
    // rotation, no translation.
    HRESULT GetSRT(double periodicPosition, DWORD animation, XVector3* scale, XQuaternion* rotation,
                   XVector3* translation) override {
        if (animation >= animations_.size() || !scale || !rotation || !translation) return D3DERR_INVALIDCALL;
        const Animation& a = animations_[animation];
        const double ticks = periodicPosition * ticksPerSecond_;
        *scale = Sample(a.scale, ticks, XVector3{1, 1, 1}, Lerp);
        *rotation = Sample(a.rotation, ticks, XQuaternion{0, 0, 0, 1}, Slerp);
        *translation = Sample(a.translation, ticks, XVector3{0, 0, 0}, Lerp);
        return S_OK;
    }

 private:
    template <class V>
    static DWORD Count(const V& keys) {
        return static_cast<DWORD>(keys.size());
    }

    std::string name_;
    double ticksPerSecond_;
    DWORD playback_;
    DWORD capacity_;
    std::vector<Animation> animations_;
};

// The pointers belong to the caller and are written on later advances, so they must stay valid as
// long as the controller may be advanced. A null one is skipped.
struct Output {
    std::string name;
    Matrix9* matrix;
    XVector3* scale;
    XQuaternion* rotation;
    XVector3* translation;
};

// A non-null set carries a reference of the track's own, apart from the one in the controller's
// list. The position is in seconds and grows unfolded; folding happens only when sampling.
struct Track {
    XKeyframedAnimationSet* set = nullptr;
    double position = 0;
    float speed = 1;
    float weight = 1;
    bool enabled = true;
};

class AnimationController final : public RefCounted<XAnimationController> {
 public:
    AnimationController(DWORD maxOutputs, DWORD maxSets, DWORD maxTracks)
        : maxOutputs_(maxOutputs), maxSets_(maxSets), tracks_(maxTracks) {}
    // A set that is both listed and on a track was referenced once for each, so it is released
    // once for each.
    ~AnimationController() override {
        for (Track& t : tracks_)
            if (t.set) t.set->Release();
        for (XKeyframedAnimationSet* set : sets_) set->Release();
    }

    DWORD GetMaxNumAnimationOutputs() override { return maxOutputs_; }
    DWORD GetMaxNumAnimationSets() override { return maxSets_; }
    DWORD GetMaxNumTracks() override { return static_cast<DWORD>(tracks_.size()); }
    HRESULT RegisterAnimationOutput(const char* name, Matrix9* matrix, XVector3* scale, XQuaternion* rotation,
                                    XVector3* translation) override {
        if (name == nullptr || outputs_.size() >= maxOutputs_) return D3DERR_INVALIDCALL;
        for (Output& o : outputs_) {
            if (o.name == name) {
                o = {name, matrix, scale, rotation, translation};
                return S_OK;
            }
        }
        outputs_.push_back({name, matrix, scale, rotation, translation});
        return S_OK;
    }
    HRESULT RegisterAnimationSet(XKeyframedAnimationSet* set) override {
        if (set == nullptr || sets_.size() >= maxSets_) return D3DERR_INVALIDCALL;
        // Refusing a set already listed keeps one entry and one reference per set, which lets
        // UnregisterAnimationSet erase a single entry.
        if (std::find(sets_.begin(), sets_.end(), set) != sets_.end()) return D3DERR_INVALIDCALL;
        set->AddRef();
        sets_.push_back(set);
        return S_OK;
    }
    HRESULT UnregisterAnimationSet(XKeyframedAnimationSet* set) override {
        const auto found = std::find(sets_.begin(), sets_.end(), set);
        if (found == sets_.end()) return D3DERR_INVALIDCALL;
        // Tracks drop the set first; the list's reference keeps it alive until the final Release
        // below.
        for (Track& t : tracks_) {
            if (t.set == set) {
                t.set->Release();
                t.set = nullptr;
            }
        }
        sets_.erase(found);
        set->Release();
        return S_OK;
    }
    DWORD GetNumAnimationSets() override { return static_cast<DWORD>(sets_.size()); }
    // Hands out an additional reference that the caller must release.
    HRESULT GetAnimationSet(DWORD index, XKeyframedAnimationSet** set) override {
        if (set == nullptr || index >= sets_.size()) return D3DERR_INVALIDCALL;
        *set = sets_[index];
        (*set)->AddRef();
        return S_OK;
    }
    HRESULT SetTrackAnimationSet(DWORD track, XKeyframedAnimationSet* set) override {
        if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
        // The new set is referenced before the old one is released, so putting the same set on the
        // track again cannot destroy it in between. Null empties the track.
        if (set) set->AddRef();
        if (tracks_[track].set) tracks_[track].set->Release();
        tracks_[track].set = set;
        return S_OK;
    }
    // An empty track answers S_OK with a null set; otherwise the caller must release the one
    // returned.
    HRESULT GetTrackAnimationSet(DWORD track, XKeyframedAnimationSet** set) override {
        if (set == nullptr || track >= tracks_.size()) return D3DERR_INVALIDCALL;
        *set = tracks_[track].set;
        if (*set) (*set)->AddRef();
        return S_OK;
    }
    // Like the other track setters, this reaches the outputs only at the next AdvanceTime;
    // advancing by 0 seconds is enough.
    HRESULT SetTrackPosition(DWORD track, double position) override {
        return ChangeTrack(track, [&](Track& t) { t.position = position; });
    }
    HRESULT SetTrackSpeed(DWORD track, float speed) override {
        return ChangeTrack(track, [&](Track& t) { t.speed = speed; });
    }
    HRESULT SetTrackWeight(DWORD track, float weight) override {
        return ChangeTrack(track, [&](Track& t) { t.weight = weight; });
    }
    HRESULT SetTrackEnable(DWORD track, int enable) override {
        return ChangeTrack(track, [&](Track& t) { t.enabled = enable != 0; });
    }
    double GetTime() override { return time_; }
    // Resets only the controller's clock; track positions carry on from where they are.
    HRESULT ResetTime() override {
        time_ = 0;
        return S_OK;
    }
    // All tracks move before any output is written, so every output shows the same moment.
    // Disabled tracks stand still, while enabled ones of weight 0 still move though they add
    // nothing to the pose.
    HRESULT AdvanceTime(double seconds, XAnimationCallbackHandler*) override {
        time_ += seconds;
        for (Track& t : tracks_)
            if (t.enabled && t.set) t.position += seconds * t.speed;
        for (const Output& output : outputs_) WriteOutput(output);
        return S_OK;
    }

 private:
    template <class Change>
    HRESULT ChangeTrack(DWORD track, Change change) {
        if (track >= tracks_.size()) return D3DERR_INVALIDCALL;
        change(tracks_[track]);
        return S_OK;
    }

    // Blends the poses of the enabled tracks that animate the output by their weights: scale and
    // translation as weighted sums, rotations by weighted spherical steps. An output that no track
    // animates keeps its matrix.
    void WriteOutput(const Output& output) {
        XVector3 scale{0, 0, 0}, translation{0, 0, 0};
        XQuaternion rotation{0, 0, 0, 1};
        float total = 0;
        for (Track& t : tracks_) {
            DWORD index = 0;
            if (!t.enabled || !t.set || t.weight <= 0) continue;
            if (t.set->GetAnimationIndexByName(output.name.c_str(), &index) != S_OK) continue;
            XVector3 s, tr;
            XQuaternion r;
            t.set->GetSRT(t.set->GetPeriodicPosition(t.position), index, &s, &r, &tr);
            // Keeps a running weighted mean, so weights need not add up to 1. With weights 1 and 3
            // the second share is 3/4, leaving 1/4 for the first; a third track of weight 4 then
            // takes 4/8. Rotations blended from three or more tracks can depend on track order.
            const float share = t.weight / (total + t.weight);
            scale = Lerp(scale, s, total == 0 ? 1.0f : share);
            translation = Lerp(translation, tr, total == 0 ? 1.0f : share);
            // The first contributing track replaces the starting values outright, so the initial
            // zeros and identity never mix into the pose.
            rotation = total == 0 ? r : Slerp(rotation, r, share);
            total += t.weight;
        }
        // Only positive weights are added, so zero means that no track contributed, and the
        // caller's values stay untouched.
        if (total == 0) return;
        if (output.scale) *output.scale = scale;
        if (output.rotation) *output.rotation = rotation;
        if (output.translation) *output.translation = translation;
        if (output.matrix) {
            Matrix9 m;
            D3DXMatrixRotationQuaternion(&m, &rotation);
            // Scaling whole rows of the rotation applies scale before rotation for row vectors;
            // translation goes in the fourth row and is not scaled.
            const float s[3] = {scale.x, scale.y, scale.z};
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column) m.m[row][column] *= s[row];
            m.m[3][0] = translation.x;
            m.m[3][1] = translation.y;
            m.m[3][2] = translation.z;
            *output.matrix = m;
        }
    }

    DWORD maxOutputs_, maxSets_;
    // Sized once at construction, so its size is also the track limit.
    std::vector<Track> tracks_;
    std::vector<XKeyframedAnimationSet*> sets_;
    std::vector<Output> outputs_;
    double time_ = 0;
};

}  // namespace

// A null name becomes an empty one. *set is cleared before the other checks, so it is null after
// any later failure.
HRESULT D3DXCreateKeyframedAnimationSet(const char* name, double ticksPerSecond, DWORD playback, DWORD numAnimations,
                                        DWORD, const void*, XKeyframedAnimationSet** set) {
    if (set == nullptr) return D3DERR_INVALIDCALL;
    *set = nullptr;
    // Written as a negation so that NaN is refused along with zero and negatives; GetPeriod
    // divides by this value.
    if (!(ticksPerSecond > 0) || playback > D3DXPLAY_PINGPONG) return D3DERR_INVALIDCALL;
    try {
        *set = new KeyframedAnimationSet(name ? name : "", ticksPerSecond, playback, numAnimations);
    } catch (const std::bad_alloc&) {
        return d3d9::E_OUTOFMEMORY;
    }
    return S_OK;
}

// maxOutputs and maxSets are only limits tested at registration, while the tracks are all
// allocated here, which is why their number is bounded.
HRESULT D3DXCreateAnimationController(DWORD maxOutputs, DWORD maxSets, DWORD maxTracks, DWORD,
                                      XAnimationController** controller) {
    if (controller == nullptr) return D3DERR_INVALIDCALL;
    *controller = nullptr;
    if (maxTracks == 0 || maxTracks > 4096) return D3DERR_INVALIDCALL;
    try {
        *controller = new AnimationController(maxOutputs, maxSets, maxTracks);
    } catch (const std::bad_alloc&) {
        return d3d9::E_OUTOFMEMORY;
    }
    return S_OK;
}

// The D3DX reading of a rotation matrix: trace-based, the largest diagonal element when the trace
// is small.
XQuaternion* D3DXQuaternionRotationMatrix(XQuaternion* out, const Matrix9* matrix) {
    // A null matrix leaves *out untouched.
    if (out == nullptr || matrix == nullptr) return out;
    const auto& m = matrix->m;
    const float trace = m[0][0] + m[1][1] + m[2][2];
    XQuaternion q;
    // Each branch divides by four times a component that is large enough. The identity has trace
    // 3, so s = 4 and w = 1. A half turn about x has diagonal 1, -1, -1 and trace -1, where this
    // branch would divide by zero; the next one gets s = 4 and x = 1. The matrix must be a pure
    // rotation, as scale is not removed.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m[1][2] - m[2][1]) / s, (m[2][0] - m[0][2]) / s, (m[0][1] - m[1][0]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] - m[2][1]) / s};
    } else if (m[1][1] > m[2][2]) {
        const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[2][0] - m[0][2]) / s};
    } else {
        const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[0][1] - m[1][0]) / s};
    }
    *out = q;
    return out;
}

// Expects a unit quaternion and builds a matrix for row vectors. For 90 degrees about z, z and w
// are 0.7071 and the first row becomes (0, 1, 0), so x turns into y. D3DXQuaternionRotationMatrix
// reads the same layout back, up to the sign of the whole quaternion.
Matrix9* D3DXMatrixRotationQuaternion(Matrix9* out, const XQuaternion* rotation) {
    if (out == nullptr || rotation == nullptr) return out;
    const float x = rotation->x, y = rotation->y, z = rotation->z, w = rotation->w;
    *out = {{{1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0},
             {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0},
             {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0},
             {0, 0, 0, 1}}};
    return out;
}

}  // namespace orv::platform::d3dx9
