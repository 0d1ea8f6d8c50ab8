// Converting an ordinary sound into an editable one, in one call or in time-budgeted steps. The
// render goes into a file of the sound's own (`conversionPath`), so conversions of several sounds
// at once, and copies made meanwhile, never share a path.

#include <limits>
#include <string>

#include "services/files/file_commands.h"
#include "services/sound/editing/edit_sound.h"
#include "services/sound/files/sound_files.h"
#include "services/sound/files/sound_save.h"

namespace orv::services::sound {
namespace {

// Reserves the conversion's file and starts rendering the sound into it; false when the file
// cannot be reserved. `started` tells whether the render began.
bool BeginConversion(SoundObject& sound, bool& started) {
    std::string path;
    if (!MakeEditTempFile(path)) return false;
    sound.conversionPath = path;
    started = StartSoundWavSave(sound, path.c_str());
    return true;
}

// The render has ended: the sound becomes an editable sound of the rendered file, in place; when
// that file does not load, the sound is broken and the file deleted.
bool FinishConversion(SoundObject& sound) {
    const std::string path = sound.conversionPath;
    sound.conversionPath.clear();
    ResetSoundObject(sound);
    if (LoadSoundFile(sound, path.c_str(), true) && OpenEditFiles(sound, path)) {
        sound.flags |= kSoundEditable;
        return true;
    }
    ResetSoundObject(sound);
    sound.flags |= kSoundBroken;
    RemoveFileByPath(path.c_str());
    return false;
}

}  // namespace

bool ConvertToEditSound(SoundObject& sound) {
    if (IsSoundBusy(sound)) return false;
    if (sound.flags & kSoundEditable) return true;
    // A render longer than an editable sound may be is refused with the sound as it is; only a
    // render that cannot start for another reason breaks it.
    const double frames = RenderedFrameCount(sound);
    if (frames > static_cast<double>(kMaxEditFrames) && frames != std::numeric_limits<double>::infinity()) return false;
    bool started = false;
    if (!BeginConversion(sound, started)) return false;
    // A render that cannot start leaves the file empty, and the sound ends broken.
    if (started) {
        while (SaveSoundStep(sound, 0)) {
        }
    }
    return FinishConversion(sound);
}

bool ConvertToEditSoundStep(SoundObject& sound, float budgetMs) {
    if (sound.flags & kSoundBroken) return false;
    if (IsSoundEditable(sound)) return true;
    if ((sound.flags & kSoundConverting) == 0) {
        if (sound.flags & kSoundSaving) return false;
        bool started = false;
        if (!BeginConversion(sound, started)) return false;
        if (!started) {
            RemoveFileByPath(sound.conversionPath.c_str());
            sound.conversionPath.clear();
            return false;
        }
    }
    sound.flags &= ~kSoundConverting;
    if (SaveSoundStep(sound, budgetMs)) {
        sound.flags |= kSoundConverting;
        return true;
    }
    FinishConversion(sound);
    return false;
}

void AbortEditSoundConversion(SoundObject& sound) {
    if ((sound.flags & kSoundConverting) == 0) return;
    sound.flags &= ~kSoundConverting;
    EndSoundSave(sound);
    RemoveFileByPath(sound.conversionPath.c_str());
    sound.conversionPath.clear();
}

float EditSoundConvertingProgress(const SoundObject& sound) {
    if (sound.flags & kSoundEditable) return 1.0f;
    if ((sound.flags & kSoundConverting) == 0) return 0.0f;
    return sound.saveState != nullptr ? sound.saveState->progress : 1.0f;
}

}  // namespace orv::services::sound
