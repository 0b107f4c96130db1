// The binding of the capture engine library: a table of 146 pointer slots, filled by name when
// the library is loaded, and one method per engine function that calls through its slot or
// gives a fixed default while the slot is empty. Used only under the interpreter lock.
#pragma once

#include "obs-brivo-slots.h"

// Per engine function: its slot, its pointer type and its symbol name.
namespace obs_brivo {
#define OBS_BRIVO_TRAITS(kind, slot, name, R, P, A, unbound) \
    struct name {                                          \
        static constexpr int index = slot;                 \
        using type = R(*) P;                               \
        static constexpr const char* symbol = #name;       \
    };
OBS_BRIVO_SLOTS(OBS_BRIVO_TRAITS)
#undef OBS_BRIVO_TRAITS
}  // namespace obs_brivo

class OBSBrivoWrapper {
public:
    static constexpr int kSlotCount = 146;

    static OBSBrivoWrapper* GetInstance();

    // 0 when the library opened (also with names missing), -1 when it did not.
    int Load();
    void UnLoad();

    // The upload facility: bound from the opened library on request.
    bool oss_brivo_load_oss();
    int oss_brivo_upload(const char* t1, const char* t2, const char* t3, const char* t4, const char* t5,
                         const char* t6, const char* t7, const char* t8, const char* t9);
    void oss_brivo_abort(const char* task);
    long long oss_brivo_query_progress(const char* task);
    const char* oss_brivo_query_err_msg(const char* task);
    void oss_brivo_unload_oss();

#define OBS_BRIVO_DECLARE_FORWARD(R, name, P) R name P;
#define OBS_BRIVO_DECLARE_OWN(R, name, P)
#define OBS_BRIVO_DECLARE(kind, slot, name, R, P, A, unbound) OBS_BRIVO_DECLARE_##kind(R, name, P)
    OBS_BRIVO_SLOTS(OBS_BRIVO_DECLARE)
#undef OBS_BRIVO_DECLARE
#undef OBS_BRIVO_DECLARE_OWN
#undef OBS_BRIVO_DECLARE_FORWARD

    // Texts of unknown length, in buffers the binding grows and holds until the next call of
    // the same method or its release method; null when the engine gave no text.
    char* obs_brivo_list_video_devices();
    char* obs_brivo_list_video_resolutions();
    char* obs_brivo_list_audio_devices(bool input);
    char* obs_brivo_list_traceable_window();
    char* obs_brivo_get_blog_path();
    void obs_brivo_list_video_devices_free();
    void obs_brivo_list_video_resolutions_free();
    void obs_brivo_list_audio_devices_free();
    void obs_brivo_list_traceable_window_free();
    void obs_brivo_get_blog_path_free();

    void obs_brivo_blog(int level, const char* format, ...);
    // Always false: the engine's answer is not used.
    bool obs_brivo_set_image_sceneitem_scale(float scale);

private:
    OBSBrivoWrapper() = default;

    template <typename F>
    typename F::type bound() const {
        return reinterpret_cast<typename F::type>(slots_[F::index]);
    }

    static OBSBrivoWrapper* instance;
    void* slots_[kSlotCount] = {};
};
