// The test control interface of the capture engine stand-in (C linkage; tests reach it with
// ctypes.CDLL("libobs-brivo.so.0") or by linking the library).
#pragma once

extern "C" {

// Forgets the journal, every programmed answer and every frame received; the RTC sources stay
// (their addresses may still be in use) with their frame counts back at 0.
void capsim_reset(void);

// What a function answers from now on: its int, 64-bit, bool (non-zero is true) or pointer
// result. List functions then answer this value without writing their buffer.
void capsim_set_result(const char* fn, long long value);
// The result of a function with a float result.
void capsim_set_real(const char* fn, double value);
// The text a function writes into its buffer or returns; a null text makes oss_query_err_msg
// give a null pointer. Any bytes but zero may be passed (so also texts that are not UTF-8).
void capsim_set_text(const char* fn, const char* text);
// Like capsim_set_text for a text that holds zero bytes.
void capsim_set_bytes(const char* fn, const char* bytes, int length);
// From now on the list or path function fn (obs_brivo_list_video_devices, ..._get_blog_path)
// fills its whole buffer with the byte and answers 0, writing no zero: an engine that breaks the
// text-buffer rule. The byte 0 turns this off again, as capsim_reset does.
void capsim_set_unterminated(const char* fn, int byte);
// What a size getter writes through its int pointers, as a JSON array ("[640, 480]"); the JSON
// null makes it write nothing. 0, or -1 for text that is not JSON.
int capsim_set_out(const char* fn, const char* json);

// The calls since the last reset, one line `name(args)` each, where "[args]" is a JSON array.
// Cut to fit size and zero-terminated; gives the full length without the zero.
int capsim_journal(char* buf, int size);

// A new RTC source of that name (or the one already held under it): its address.
void* capsim_add_rtc_source(const char* name);
// Frames the output function delivered into the source; -1 for an address that is no source.
long long capsim_frame_count(void* source);
// The 232 bytes of the last frame record delivered into the source: 0, or -1 when none.
int capsim_last_record(void* source, void* out);
// The I420 checksum of the planes copied from the last frame (0 when none).
unsigned int capsim_last_frame_checksum(void* source);
// Frames handed to the output function with an address that is no source.
long long capsim_stray_frames(void);
}
