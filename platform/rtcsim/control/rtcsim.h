// Test control interface of the simulated RTC engine (librtcsim). Every function addresses the
// engine most recently made by createAgoraRtcEngine; the journal, the programmed answers, the
// automatic switch and the device lists are kept for the whole library and survive engines.
//
// Names used by rtcsim_set_result and rtcsim_set_out are the journal names: the bare engine
// method ("joinChannel"), or a tag and the method ("params.setInt", "adm.getPlaybackDeviceVolume",
// "vdm.setDevice", "media.registerVideoFrameObserver", "devices.getDevice"). A name may carry a
// qualifier after a colon, looked up before the bare name: "queryInterface:N" for interface N,
// "params.<method>:<key>" for one parameter key.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Forgets the journal, every programmed result and out-value, every simulated remote user, the
// frame checksums and a pending rtcsim_fire_in_initialize; automatic behaviour on, default
// devices and camera back. The engine, its handler and its observer stay as they are.
void rtcsim_reset(void);

// The engine-like automatic events and frames on (the default) or off.
void rtcsim_set_auto(int on);

// Every later call of method answers result. "queryInterface:N" with a non-zero result makes
// the engine refuse interface N.
void rtcsim_set_result(const char* method, int result);

// What method writes through its out-parameter from now on, as a JSON value: a number for
// params.getInt (or an object keyed by parameter key), adm.get*DeviceVolume, createDataStream
// and getVersion (the build number); true/false for adm.get*DeviceMute; a record
// {"uid":..,"userAccount":..} for getUserInfoByUid and getUserInfoByUserAccount. Also the user
// id the engine picks for a join with user id 0: "joinChannel", "joinChannelWithUserAccount" and
// "registerLocalUserAccount" take a number. The device volume and mute queries write their
// programmed out-value whatever their result.
void rtcsim_set_out(const char* method, const char* json);

// The device list of type 0 (video), 1 (recording) or 2 (playback): a JSON array of
// {"id": text, "name": text} objects; {"fail": true} in an entry makes getDevice fail for that
// index. The JSON null makes the enumeration give no list object. 0, or -1 for a bad type or text.
int rtcsim_set_devices(int type, const char* json);

// A simulated participant: joined event, frames at that size and rate on the video thread
// while a channel is joined, offline event. 0, or -1 (no engine, bad size or rate, unknown or
// already present user).
int rtcsim_add_remote_user(unsigned int uid, int width, int height, int fps);
int rtcsim_set_remote_size(unsigned int uid, int width, int height);
int rtcsim_remove_remote_user(unsigned int uid);

// The calls since the last reset, one line "name(args)" each, ending in a line feed; a text
// argument that is not UTF-8 is written as {"hex": "..."}. Cut to fit size and zero-terminated;
// the result is the full length without the terminating zero.
int rtcsim_journal(char* buf, int size);

// Calls the registered handler's operation event on the callback thread with the JSON array
// args (one item per parameter) and returns when it has returned: 0, or -1 for an unknown
// event, bad arguments, no handler or no engine.
int rtcsim_fire(const char* event, const char* args_json);

// The next successful initialize fires event on the callback thread and waits for the handler
// before it returns. 0, or -1 for an unknown event or bad arguments.
int rtcsim_fire_in_initialize(const char* event, const char* args_json);

// Deliver one I420 frame (strides width, (width+1)/2, (width+1)/2) to the registered frame
// observer on the video thread and return its answer (1 true, 0 false), or -1 when there is no
// observer or no engine.
int rtcsim_push_capture_frame(int width, int height, int rotation);
int rtcsim_push_render_frame(unsigned int uid, int width, int height, int rotation);

// FNV-1a checksum of the last frame delivered for uid (0 for the local camera), 0 if none.
unsigned int rtcsim_last_frame_checksum(unsigned int uid);

// ---- Beyond the fixed set ----

// Waits until the callback thread has no queued or running event and the video thread no
// pushed frame: 0, or -1 on timeout or when there is no engine. Automatic frames do not count.
int rtcsim_wait_idle(int timeout_ms);

// 1 on the engine's callback thread, 2 on its video thread, 0 on any other thread.
int rtcsim_thread_kind(void);

// Engine threads now running, of every engine made so far (released ones still ending included).
int rtcsim_thread_count(void);

// The automatic local camera's frame size and rate. The camera starts at 640 x 360 at 15 frames
// a second and follows a successful setVideoEncoderConfiguration; rtcsim_reset restores that.
int rtcsim_set_camera(int width, int height, int fps);
int rtcsim_get_camera(int* width, int* height, int* fps);

// Frames delivered to the observer for uid (0 for the local camera) since the last reset.
unsigned int rtcsim_frame_count(unsigned int uid);

// Parked threads, for a call that must still be running at a given moment. The next call
// journaled as method ("getConnectionState") parks inside the engine, right after its journal
// line; rtcsim_park parks the calling thread (a callable on an engine thread, say). Both stay
// parked until rtcsim_release_parked, which lets them go on and then waits until every thread
// that ever parked has ended: 0, or -1 on timeout. rtcsim_wait_parked waits until count threads
// are parked: 0, or -1 on timeout. rtcsim_reset leaves all of this alone.
void rtcsim_hold_call(const char* method);
void rtcsim_park(void);
int rtcsim_wait_parked(int count, int timeout_ms);
int rtcsim_release_parked(int timeout_ms);
// rtcsim_release_parked as an exit handler of the interpreter's (Py_AtExit), which runs when
// the interpreter is gone: a parked thread that has not ended within 20 s ends the process with
// status 3.
void rtcsim_release_parked_at_exit(void);
// Makes rtcsim_release_parked_at_exit wait, after letting the parked threads go, for until() to
// return instead of for their ends (a libcalldeck export that takes g_mtx returns only once a
// parked export has); null restores the wait for their ends.
void rtcsim_release_at_exit_waits_for(int (*until)(void));

#ifdef __cplusplus
}
#endif
