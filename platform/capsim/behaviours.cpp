// The engine functions that do more than answer: texts written into the caller's buffers,
// values written through out-pointers, the engine's log call and the RTC hand-off.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "capsim.h"

namespace capsim {
namespace {

// A list or path function: the whole text with its zero when it fits (0), else -1 (too small).
// A programmed result is answered as it is, without writing; an unterminated fill comes first.
int list_text(const char* name, char* buffer, long long size) {
    char fill_byte = 0;
    if (programmed_unterminated(name, &fill_byte)) {
        if (buffer && size > 0) std::memset(buffer, fill_byte, static_cast<size_t>(size));
        return 0;
    }
    long long result = 0;
    if (programmed_result(name, &result)) return static_cast<int>(result);
    Text text = programmed_text(name);
    if (!buffer || size <= 0 || static_cast<long long>(text.bytes.size()) + 1 > size) return -1;
    std::memcpy(buffer, text.bytes.data(), text.bytes.size());
    buffer[text.bytes.size()] = '\0';
    return 0;
}

// A fixed buffer: as much of the text as fits, the zero only when there is room for it.
void fill(const char* name, char* buffer, unsigned long long size) {
    if (!buffer) return;
    Text text = programmed_text(name);
    size_t n = text.bytes.size() < size ? text.bytes.size() : static_cast<size_t>(size);
    std::memcpy(buffer, text.bytes.data(), n);
    if (n < size) buffer[n] = '\0';
}

// A size getter writes the programmed values through the pointers that are not null.
int sizes(const char* name, std::initializer_list<int*> outs) {
    Json values;
    if (programmed_out(name, &values) && values.is_array()) {
        size_t i = 0;
        for (int* out : outs) {
            if (out && i < values.size() && values[i].is_number_integer()) *out = values[i].get<int>();
            ++i;
        }
    }
    return answer<int>(name);
}

}  // namespace

namespace own {

int obs_brivo_get_monitor_size(int* width, int* height) {
    Call{"obs_brivo_get_monitor_size"}(width, height);
    return sizes("obs_brivo_get_monitor_size", {width, height});
}

int obs_brivo_get_video_resolution(int* width, int* height) {
    Call{"obs_brivo_get_video_resolution"}(width, height);
    return sizes("obs_brivo_get_video_resolution", {width, height});
}

int obs_brivo_get_audio_boost(const char* device_id, int* current, int* minimum, int* maximum, int* step) {
    Call{"obs_brivo_get_audio_boost"}(device_id, current, minimum, maximum, step);
    return sizes("obs_brivo_get_audio_boost", {current, minimum, maximum, step});
}

int obs_brivo_list_video_devices(char* buffer, int size) {
    Call{"obs_brivo_list_video_devices"}(buffer, size);
    return list_text("obs_brivo_list_video_devices", buffer, size);
}

int obs_brivo_list_video_resolutions(char* buffer, int size) {
    Call{"obs_brivo_list_video_resolutions"}(buffer, size);
    return list_text("obs_brivo_list_video_resolutions", buffer, size);
}

int obs_brivo_list_audio_devices(bool input, char* buffer, int size) {
    Call{"obs_brivo_list_audio_devices"}(input, buffer, size);
    return list_text("obs_brivo_list_audio_devices", buffer, size);
}

int obs_brivo_list_traceable_window(char* buffer, int size) {
    Call{"obs_brivo_list_traceable_window"}(buffer, size);
    return list_text("obs_brivo_list_traceable_window", buffer, size);
}

int obs_brivo_get_blog_path(char* buffer, int size) {
    Call{"obs_brivo_get_blog_path"}(buffer, size);
    return list_text("obs_brivo_get_blog_path", buffer, size);
}

// The journal shows the level, the format and the formatted message.
void obs_brivo_blog(int level, const char* format, va_list arguments) {
    char message[1024] = "";
    if (format) std::vsnprintf(message, sizeof message, format, arguments);
    record("obs_brivo_blog", Json::array({level, simkit::text(format), message}));
}

bool obs_brivo_get_video_media_size(const char* path, char* buffer, unsigned long size) {
    Call{"obs_brivo_get_video_media_size"}(path, buffer, size);
    fill("obs_brivo_get_video_media_size", buffer, size);
    return answer<bool>("obs_brivo_get_video_media_size");
}

int obs_brivo_query_upload_bytes_rate(char* buffer, unsigned int size) {
    Call{"obs_brivo_query_upload_bytes_rate"}(buffer, size);
    fill("obs_brivo_query_upload_bytes_rate", buffer, size);
    return answer<int>("obs_brivo_query_upload_bytes_rate");
}

int obs_brivo_query_dns_of_domain(const char* domain, char* buffer, unsigned int size) {
    Call{"obs_brivo_query_dns_of_domain"}(domain, buffer, size);
    fill("obs_brivo_query_dns_of_domain", buffer, size);
    return answer<int>("obs_brivo_query_dns_of_domain");
}

bool obs_brivo_get_scene_source_psinfo(const char* name, char* buffer, int size) {
    Call{"obs_brivo_get_scene_source_psinfo"}(name, buffer, size);
    if (size > 0) fill("obs_brivo_get_scene_source_psinfo", buffer, static_cast<unsigned>(size));
    return answer<bool>("obs_brivo_get_scene_source_psinfo");
}

bool obs_brivo_get_scene_canvas_size(char* buffer, int size, bool debug) {
    Call{"obs_brivo_get_scene_canvas_size"}(buffer, size, debug);
    if (size > 0) fill("obs_brivo_get_scene_canvas_size", buffer, static_cast<unsigned>(size));
    return answer<bool>("obs_brivo_get_scene_canvas_size");
}

bool obs_brivo_list_desktops(char* buffer, int size) {
    Call{"obs_brivo_list_desktops"}(buffer, size);
    if (size > 0) fill("obs_brivo_list_desktops", buffer, static_cast<unsigned>(size));
    return answer<bool>("obs_brivo_list_desktops");
}

// A scene source of the RTC type (45) becomes an RTC source that frames can be pushed into.
bool obs_brivo_create_scene_source(unsigned int type, const char* name, bool flag1, bool flag2, bool flag3) {
    constexpr unsigned int kRtcSourceType = 45;
    Call{"obs_brivo_create_scene_source"}(type, name, flag1, flag2, flag3);
    bool created = answer<bool>("obs_brivo_create_scene_source");
    if (created && type == kRtcSourceType && name) rtc_source(name, true);
    return created;
}

// The text stays valid until the next call.
const char* oss_query_err_msg(const char* task) {
    static std::string held;
    Call{"oss_query_err_msg"}(task);
    Text text = programmed_text("oss_query_err_msg");
    if (text.null) return nullptr;
    held = text.bytes;
    return held.c_str();
}

output_frame_func_t obs_brivo_get_output_frame_func() {
    Call{"obs_brivo_get_output_frame_func"}();
    long long address = 0;
    if (programmed_result("obs_brivo_get_output_frame_func", &address))
        return reinterpret_cast<output_frame_func_t>(static_cast<uintptr_t>(address));
    return output_function();
}

obs_source_t* obs_brivo_get_rtc_source_addr(const char* name) {
    Call{"obs_brivo_get_rtc_source_addr"}(name);
    long long address = 0;
    if (programmed_result("obs_brivo_get_rtc_source_addr", &address))
        return reinterpret_cast<obs_source_t*>(static_cast<uintptr_t>(address));
    return name ? rtc_source(name, false) : nullptr;
}

}  // namespace own
}  // namespace capsim
