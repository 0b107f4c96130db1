"""The module's surface and one call of every function, as the host sees them."""

# The Python functions in method-table order: the older functions, then the newer ones.
OLDER_FUNCTIONS = """
load register_callback say_hi init set_channel_profile set_client_role join_channel leave_channel
renew_token enable_web_sdk_interoperability enable_audio set_audio_profile
adjust_recording_signal_volume adjust_playback_signal_volume enable_audio_volume_indication
mute_local_audio_stream mute_remote_audio_stream mute_all_remote_audio_streams
set_default_mute_all_remote_audio_streams enable_video set_video_profile setup_local_video
setup_remote_video set_local_render_mode set_remote_render_mode preview_local_video
enable_local_video mute_local_video_stream mute_remote_video_stream mute_all_remote_video_streams
set_default_mute_all_remote_video_streams set_in_ear_monitoring_volume set_local_voice_pitch
set_local_voice_equalization set_local_voice_reverb start_audio_mixing stop_audio_mixing
pause_audio_mixing resume_audio_mixing adjust_audio_mixing_volume get_audio_mixing_duration
get_audio_mixing_current_position set_audio_mixing_position get_effects_volume set_effects_volume
set_volume_of_effect play_effect stop_effect stop_all_effects preload_effect unload_effect
pause_effect pause_all_effects resume_effect resume_all_effects start_audio_recording
stop_audio_recording enable_loopback_recording run_echo_test run_lastmile_test add_video_watermark
clear_video_watermarks enable_dual_stream_mode set_remote_video_stream_type
set_remote_default_video_stream_type set_encryption_secret set_encryption_mode
add_inject_stream_url remove_inject_stream_url set_live_transcoding add_publish_stream_url
remove_publish_stream_url create_data_stream send_stream_message set_video_quality_parameters
set_local_video_mirror_mode start_screen_capture stop_screen_capture update_screen_capture_region
enum_device set_device get_device_count set_audio_device_vol get_audio_device_vol
is_audio_device_mute set_audio_device_mute start_video_device_test stop_video_device_test
start_playback_device_test stop_playback_device_test start_recording_device_test
stop_recording_device_test shutdown get_mic_realtime_vol remove_local_video remove_video
set_output_frame_func add_uid_source remove_uid_source
""".split()

NEWER_FUNCTIONS = """
switch_channel get_connection_state register_local_user_account join_channel_with_user_account
get_user_info_by_user_account get_user_info_by_uid enable_local_audio
set_video_encoder_configuration start_screen_capture_by_display_id
start_screen_capture_by_screen_rect_ start_screen_capture_by_window_id
set_screen_capture_content_hint update_screen_capture_parameters
adjust_audio_mixing_playout_volume adjust_audio_mixing_publish_volume
get_audio_mixing_playout_volume get_audio_mixing_publish_volume set_local_voice_changer
set_local_voice_reverb_preset enable_sound_position_indication set_remote_voice_position
stop_channel_media_relay set_local_publish_fallback_option set_remote_subscribe_fallback_option
set_remote_user_priority start_lastmile_probe_test stop_lastmile_probe_test
set_recording_audio_frame_parameters set_playback_audio_frame_parameters
set_mixed_audio_frame_parameters start_audio_device_loopback_test
stop_audio_device_loopback_test set_camera_capturer_configuration
""".split()

FUNCTIONS = OLDER_FUNCTIONS + NEWER_FUNCTIONS

# Docstrings other than "Py_" and the Python name.
ODD_DOCSTRINGS = {
    "load": "Load the library",
    "register_callback": "Register python3 callback",
    "set_output_frame_func": "Py_set_output_func",
    "set_volume_of_effect": "Py_set_volueme_of_effect",
}

_LANDSCAPE = [
    ("120P", 0), ("120P_3", 2), ("180P", 10), ("180P_3", 12), ("180P_4", 13), ("240P", 20),
    ("240P_3", 22), ("240P_4", 23), ("360P", 30), ("360P_3", 32), ("360P_4", 33), ("360P_6", 35),
    ("360P_7", 36), ("360P_8", 37), ("360P_9", 38), ("360P_10", 39), ("360P_11", 100),
    ("480P", 40), ("480P_3", 42), ("480P_4", 43), ("480P_6", 45), ("480P_8", 47), ("480P_9", 48),
    ("480P_10", 49), ("720P", 50), ("720P_3", 52), ("720P_5", 54), ("720P_6", 55), ("1080P", 60),
    ("1080P_3", 62), ("1080P_5", 64), ("1440P", 66), ("1440P_2", 67), ("4K", 70), ("4K_3", 72),
]


def _family(prefix, text):
    pairs = []
    for item in text.split():
        name, value = item.split("=")
        pairs.append((prefix + name, int(value)))
    return pairs


# The constants in the order they are added to the module.
CONSTANTS = (
    _family("ENUM_DEVICE_TYPE_", "VIDEO=0 RECORDING=1 PLAYBACK=2")
    + _family("CONNECTION_STATE_", "DISCONNECTED=1 CONNECTING=2 CONNECTED=3 RECONNECTING=4 FAILED=5")
    + _family("CHANNEL_PROFILE_", "COMMUNICATION=0 LIVE_BROADCASTING=1 GAME=2")
    + _family("CLIENT_ROLE_", "BROADCASTER=1 AUDIENCE=2")
    + _family("AUDIO_PROFILE_", "DEFAULT=0 SPEECH_STANDARD=1 MUSIC_STANDARD=2 MUSIC_STANDARD_STEREO=3"
              " MUSIC_HIGH_QUALITY=4 MUSIC_HIGH_QUALITY_STEREO=5 IOT=6 NUM=7")
    + _family("AUDIO_SCENARIO_", "DEFAULT=0 CHATROOM_ENTERTAINMENT=1 EDUCATION=2 GAME_STREAMING=3"
              " SHOWROOM=4 CHATROOM_GAMING=5 IOT=6 NUM=7")
    + [("VIDEO_PROFILE_LANDSCAPE_" + name, value) for name, value in _LANDSCAPE]
    + [("VIDEO_PROFILE_PORTRAIT_" + name, value + 1000) for name, value in _LANDSCAPE]
    + _family("RENDER_MODE_", "HIDDEN=1 FIT=2 ADAPTIVE=3")
    + _family("AUDIO_EQUALIZATION_BAND_", "31=0 62=1 125=2 250=3 500=4 1K=5 2K=6 4K=7 8K=8 16K=9")
    + _family("AUDIO_REVERB_", "DRY_LEVEL=0 WET_LEVEL=1 ROOM_SIZE=2 WET_DELAY=3 STRENGTH=4")
    + _family("AUDIO_RECORDING_QUALITY_", "LOW=0 MEDIUM=1 HIGH=2")
    + _family("VIDEO_MIRROR_MODE_", "AUTO=0 ENABLED=1 DISABLED=2")
    + _family("REMOTE_VIDEO_STREAM_", "HIGH=0 LOW=1")
    + _family("AUDIO_SAMPLE_RATE_", "32000=32000 44100=44100 48000=48000")
    + _family("VIDEO_CODEC_PROFILE_", "BASELINE=66 MAIN=77 HIGH=100")
    + _family("REMOTE_VIDEO_STATE_", "RUNNING=1 FROZEN=2")
    + _family("MEDIA_DEVICE_TYPE_", "UNKNOWN_AUDIO_DEVICE=-1 AUDIO_PLAYOUT_DEVICE=0"
              " AUDIO_RECORDING_DEVICE=1 VIDEO_RENDER_DEVICE=2 VIDEO_CAPTURE_DEVICE=3"
              " AUDIO_APPLICATION_PLAYOUT_DEVICE=4")
    + _family("USER_OFFLINE_", "QUIT=0 DROPPED=1 BECOME_AUDIENCE=2")
    + _family("FRAME_RATE_FPS_", "1=1 7=7 10=10 15=15 24=24 30=30 60=60")
    + _family("ORIENTATION_MODE_", "ADAPTIVE=0 FIXED_LANDSCAPE=1 FIXED_PORTRAIT=2")
    + _family("MAINTAIN_", "QUALITY=0 FRAMERATE=1 BALANCED=2")
    + _family("", "STANDARD_BITRATE=0 COMPATIBLE_BITRATE=1")
    + _family("CONTENT_HINT_", "NONE=0 MOTION=1 DETAILS=2")
    + _family("VOICE_CHANGER_", "OFF=0 OLDMAN=1 BABYBOY=2 BABYGIRL=3 ZHUBAJIE=4 ETHEREAL=5 HULK=6")
    + _family("AUDIO_REVERB_", "OFF=0 POPULAR=1 RNB=2 ROCK=3 HIPHOP=4 VOCAL_CONCERT=5 KTV=6 STUDIO=7")
    + _family("STREAM_FALLBACK_OPTION_", "DISABLED=0 VIDEO_STREAM_LOW=1 AUDIO_ONLY=2")
    + _family("PRIORITY_", "HIGH=50 NORMAL=100")
    + _family("RAW_AUDIO_FRAME_OP_MODE_", "READ_ONLY=0 WRITE_ONLY=1 READ_WRITE=2")
    + _family("CAPTURER_OUTPUT_PREFERENCE_", "AUTO=0 PERFORMANCE=1 PREVIEW=2")
)

# One call of every function but load and register_callback: the call, the native call it makes
# (as the recording stand-in journals it) and the kind of its result. The arguments show the
# conversions: flags true only for 1, uids modulo 2**32, empty texts null in the older functions.
CALLS = [
    ("say_hi()", "say_hi()", "None"),
    ("init('app', 0)", 'agora_init("app",0)', "0/1"),
    ("set_channel_profile(1)", "agora_set_channel_profile(1)", "int"),
    ("set_client_role(2)", "agora_set_client_role(2)", "int"),
    ("join_channel('', 'room1', '', 7)", 'agora_join_channel(null,"room1",null,7)', "int"),
    ("leave_channel(1, 2, 3)", "agora_leave_channel()", "int"),
    ("renew_token(b'tok')", 'agora_renew_token("tok")', "int"),
    ("enable_web_sdk_interoperability(1)", "agora_enable_web_sdk_interoperability(true)", "int"),
    ("enable_audio(True)", "agora_enable_audio(true)", "int"),
    ("set_audio_profile(3, 5)", "agora_set_audio_profile(3,5)", "int"),
    ("adjust_recording_signal_volume(400)", "agora_adjust_recording_signal_volume(400)", "int"),
    ("adjust_playback_signal_volume(-1)", "agora_adjust_playback_signal_volume(-1)", "int"),
    ("enable_audio_volume_indication(200, 3)", "agora_enable_audio_volume_indication(200,3)", "int"),
    ("mute_local_audio_stream(2)", "agora_mute_local_audio_stream(false)", "int"),
    ("mute_remote_audio_stream(-1, 1)", "agora_mute_remote_audio_stream(4294967295,true)", "int"),
    ("mute_all_remote_audio_streams(1)", "agora_mute_all_remote_audio_streams(true)", "int"),
    ("set_default_mute_all_remote_audio_streams(0)",
     "agora_set_default_mute_all_remote_audio_streams(false)", "int"),
    ("enable_video(1)", "agora_enable_video(true)", "int"),
    ("set_video_profile(1050, 1)", "agora_set_video_profile(1050,true)", "int"),
    ("setup_local_video(2**40, 2)", "agora_setup_local_video(1099511627776,2)", "int"),
    ("setup_remote_video(9, -5, 1)", "agora_setup_remote_video(9,-5,1)", "int"),
    ("set_local_render_mode(3)", "agora_set_local_render_mode(3)", "int"),
    ("set_remote_render_mode(9, 2)", "agora_set_remote_render_mode(9,2)", "int"),
    ("preview_local_video(1)", "agora_preview_local_video(true)", "int"),
    ("enable_local_video(-1)", "agora_enable_local_video(false)", "int"),
    ("mute_local_video_stream(1)", "agora_mute_local_video_stream(true)", "int"),
    ("mute_remote_video_stream(4, 0)", "agora_mute_remote_video_stream(4,false)", "int"),
    ("mute_all_remote_video_streams(1)", "agora_mute_all_remote_video_streams(true)", "int"),
    ("set_default_mute_all_remote_video_streams(1)",
     "agora_set_default_mute_all_remote_video_streams(true)", "int"),
    ("set_in_ear_monitoring_volume(50)", "agora_set_in_ear_monitoring_volume(50)", "int"),
    ("set_local_voice_pitch(1)", "agora_set_local_voice_pitch(1.0)", "int"),
    ("set_local_voice_equalization(9, -15)", "agora_set_local_voice_equalization(9,-15)", "int"),
    ("set_local_voice_reverb(4, 10)", "agora_set_local_voice_reverb(4,10)", "int"),
    ("start_audio_mixing('/m.mp3', 1, 0, -1)", 'agora_start_audio_mixing("/m.mp3",true,false,-1)', "int"),
    ("stop_audio_mixing()", "agora_stop_audio_mixing()", "int"),
    ("pause_audio_mixing()", "agora_pause_audio_mixing()", "int"),
    ("resume_audio_mixing()", "agora_resume_audio_mixing()", "int"),
    ("adjust_audio_mixing_volume(80)", "agora_adjust_audio_mixing_volume(80)", "int"),
    ("get_audio_mixing_duration()", "agora_get_audio_mixing_duration()", "int"),
    ("get_audio_mixing_current_position()", "agora_get_audio_mixing_current_position()", "int"),
    ("set_audio_mixing_position(1500)", "agora_set_audio_mixing_position(1500)", "int"),
    ("get_effects_volume()", "agora_get_effects_volume()", "int"),
    ("set_effects_volume(70)", "agora_set_effects_volume(70)", "int"),
    ("set_volume_of_effect(3, 40)", "agora_set_volume_of_effect(3,40)", "int"),
    ("play_effect(1, '/e.wav', 2, 1.5, -0.5, 80, 1)", 'agora_play_effect(1,"/e.wav",2,1.5,-0.5,80,true)', "int"),
    ("stop_effect(1)", "agora_stop_effect(1)", "int"),
    ("stop_all_effects()", "agora_stop_all_effects()", "int"),
    ("preload_effect(2, '/p.wav')", 'agora_preload_effect(2,"/p.wav")', "int"),
    ("unload_effect(2)", "agora_unload_effect(2)", "int"),
    ("pause_effect(2)", "agora_pause_effect(2)", "int"),
    ("pause_all_effects()", "agora_pause_all_effects()", "int"),
    ("resume_effect(2)", "agora_resume_effect(2)", "int"),
    ("resume_all_effects()", "agora_resume_all_effects()", "int"),
    ("start_audio_recording('/r.aac', 2)", 'agora_start_audio_recording("/r.aac",2)', "int"),
    ("stop_audio_recording()", "agora_stop_audio_recording()", "int"),
    ("enable_loopback_recording(1)", "agora_enable_loopback_recording(true)", "int"),
    ("run_echo_test(1)", "agora_run_echo_test(true)", "int"),
    ("run_lastmile_test(0)", "agora_run_lastmile_test(false)", "int"),
    ("add_video_watermark('/w.png', 1, 2, 3, 4)", 'agora_add_video_watermark("/w.png",1,2,3,4)', "int"),
    ("clear_video_watermarks()", "agora_clear_video_watermarks()", "int"),
    ("enable_dual_stream_mode(1)", "agora_enable_dual_stream_mode(true)", "int"),
    ("set_remote_video_stream_type(5, 1)", "agora_set_remote_video_stream_type(5,1)", "int"),
    ("set_remote_default_video_stream_type(1)", "agora_set_remote_default_video_stream_type(1)", "int"),
    ("set_encryption_secret('s3cret')", 'agora_set_encryption_secret("s3cret")', "int"),
    ("set_encryption_mode('aes-128-xts')", 'agora_set_encryption_mode("aes-128-xts")', "int"),
    ("add_inject_stream_url('rtmp://a/b', 640, 360, 30, 15, 400, 44100, 48, 1)",
     'agora_add_inject_stream_url("rtmp://a/b",640,360,30,15,400,44100,48,1)', "int"),
    ("remove_inject_stream_url('rtmp://a/b')", 'agora_remove_inject_stream_url("rtmp://a/b")', "int"),
    ("set_live_transcoding(360, 640, 400, 15, 1, 30, 100, 0xFF00FF, 1, -1, 0, 0, 360, 640, 1, 0.5, 0,"
     " 'extra', '', 1, 2, 3, 4, 48000, 48, 2)",
     'agora_set_live_transcoding(360,640,400,15,true,30,100,16711935,1,4294967295,0,0,360,640,1,0.5,0,'
     '"extra",null,1,2,3,4,48000,48,2)', "int"),
    ("add_publish_stream_url('rtmp://x', 1)", 'agora_add_publish_stream_url("rtmp://x",true)', "int"),
    ("remove_publish_stream_url('rtmp://x')", 'agora_remove_publish_stream_url("rtmp://x")', "int"),
    ("create_data_stream(5, 1, 0)", "agora_create_data_stream(5,true,false)", "int"),
    ("send_stream_message(3, 'hello', 5)", 'agora_send_stream_message(3,"hello",5)', "int"),
    ("set_video_quality_parameters(1)", "agora_set_video_quality_parameters(true)", "int"),
    ("set_local_video_mirror_mode(2)", "agora_set_local_video_mirror_mode(2)", "int"),
    ("start_screen_capture(77, 15, 0, 0, 640, 480, 800)", "agora_start_screen_capture(77,15,0,0,640,480,800)", "int"),
    ("stop_screen_capture()", "agora_stop_screen_capture()", "int"),
    ("update_screen_capture_region(1, 2, 3, 4)", "agora_update_screen_capture_region(1,2,3,4)", "int"),
    ("enum_device(1)", 'agora_enum_device("",8192,1)', "str"),
    ("set_device('dev-1', 2)", 'agora_set_device("dev-1",2)', "0/1"),
    ("get_device_count(1)", "agora_get_device_count(1)", "int"),
    ("set_audio_device_vol(100, 1)", "agora_set_audio_device_vol(100,1)", "int"),
    ("get_audio_device_vol(2)", "agora_get_audio_device_vol(2)", "int"),
    ("is_audio_device_mute(1)", "agora_is_audio_device_mute(1)", "0/1"),
    ("set_audio_device_mute(1, 2)", "agora_set_audio_device_mute(true,2)", "0/1"),
    ("start_video_device_test(12345)", "agora_start_video_device_test(12345)", "0/1"),
    ("stop_video_device_test()", "agora_stop_video_device_test()", "0/1"),
    ("start_playback_device_test('/t.wav')", 'agora_start_playback_device_test("/t.wav")', "0/1"),
    ("stop_playback_device_test()", "agora_stop_playback_device_test()", "0/1"),
    ("start_recording_device_test(300)", "agora_start_recording_device_test(300)", "0/1"),
    ("stop_recording_device_test()", "agora_stop_recording_device_test()", "0/1"),
    ("shutdown(1)", "agora_shutdown(true)", "None"),
    ("get_mic_realtime_vol()", "agora_get_mic_realtime_vol()", "int"),
    ("remove_local_video()", "agora_remove_local_video()", "None"),
    ("remove_video(8)", "agora_remove_video(8)", "None"),
    ("set_output_frame_func(0xdeadbeef)", "agora_set_output_func(3735928559)", "None"),
    ("add_uid_source(8, -1)", "agora_add_uid_map_obs_source(8,18446744073709551615)", "None"),
    ("remove_uid_source(8)", "agora_remove_uid_map_obs_source(8)", "None"),
    ("switch_channel('', 'room2')", 'agora_switch_channel("","room2")', "int"),
    ("get_connection_state()", "agora_get_connection_state()", "int"),
    ("register_local_user_account('app', 'alice')", 'agora_register_local_user_account("app","alice")', "int"),
    ("join_channel_with_user_account('', 'room1', 'alice')",
     'agora_join_channel_with_user_account("","room1","alice")', "int"),
    ("get_user_info_by_user_account('')", 'agora_get_user_info_by_user_account("")', "int"),
    ("get_user_info_by_uid(-2)", "agora_get_user_info_by_uid(4294967294)", "int"),
    ("enable_local_audio(2)", "agora_enable_local_audio(false)", "int"),
    ("set_video_encoder_configuration(640, 360, 15, -1, 400, -1, 1, 2)",
     "agora_set_video_encoder_configuration(640,360,15,-1,400,-1,1,2)", "int"),
    ("start_screen_capture_by_display_id(-1, 0, 0, 0, 0, 1920, 1080, 15, 0, 1)",
     "agora_start_screen_capture_by_displayId(4294967295,0,0,0,0,1920,1080,15,0,true)", "int"),
    ("start_screen_capture_by_screen_rect_(0, 0, 1920, 1080, 10, 10, 100, 100, 1280, 720, 30, 0, 0)",
     "agora_start_screen_capture_by_screen_rect(0,0,1920,1080,10,10,100,100,1280,720,30,0,false)", "int"),
    ("start_screen_capture_by_window_id(2**33, 0, 0, 0, 0, 1280, 720, 15, 0, 1)",
     "agora_start_screen_capture_by_windowId(8589934592,0,0,0,0,1280,720,15,0,true)", "int"),
    ("set_screen_capture_content_hint(2)", "agora_set_screen_capture_content_hint(2)", "int"),
    ("update_screen_capture_parameters(1280, 720, 15, 0, 1)",
     "agora_update_screen_capture_parameters(1280,720,15,0,true)", "int"),
    ("adjust_audio_mixing_playout_volume(30)", "agora_adjust_audio_mixing_playout_volume(30)", "int"),
    ("adjust_audio_mixing_publish_volume(40)", "agora_adjust_audio_mixing_publish_volume(40)", "int"),
    ("get_audio_mixing_playout_volume()", "agora_get_audio_mixing_playout_volume()", "int"),
    ("get_audio_mixing_publish_volume()", "agora_get_audio_mixing_publish_volume()", "int"),
    ("set_local_voice_changer(3)", "agora_set_local_voice_changer(3)", "int"),
    ("set_local_voice_reverb_preset(7)", "agora_set_local_voice_reverb_preset(7)", "int"),
    ("enable_sound_position_indication(1)", "agora_enable_sound_position_indication(true)", "int"),
    ("set_remote_voice_position(6, -1, 50)", "agora_set_remote_voice_position(6,-1.0,50.0)", "int"),
    ("stop_channel_media_relay()", "agora_stop_channel_media_relay()", "int"),
    ("set_local_publish_fallback_option(2)", "agora_set_local_publish_fallback_option(2)", "int"),
    ("set_remote_subscribe_fallback_option(1)", "agora_set_remote_subscribe_fallback_option(1)", "int"),
    ("set_remote_user_priority(6, 50)", "agora_set_remote_user_priority(6,50)", "int"),
    ("start_lastmile_probe_test(1, 0, 500000, -1)",
     "agora_start_lastmile_probe_test(true,false,500000,4294967295)", "int"),
    ("stop_lastmile_probe_test()", "agora_stop_lastmile_probe_test()", "int"),
    ("set_recording_audio_frame_parameters(44100, 2, 2, 1024)",
     "agora_set_recording_audio_frame_parameters(44100,2,2,1024)", "int"),
    ("set_playback_audio_frame_parameters(48000, 1, 0, 480)",
     "agora_set_playback_audio_frame_parameters(48000,1,0,480)", "int"),
    ("set_mixed_audio_frame_parameters(32000, 320)", "agora_set_mixed_audio_frame_parameters(32000,320)", "int"),
    ("start_audio_device_loopback_test(200)", "agora_start_audio_device_loopback_test(200)", "int"),
    ("stop_audio_device_loopback_test()", "agora_stop_audio_device_loopback_test()", "int"),
    ("set_camera_capturer_configuration(1)", "agora_set_camera_capturer_configuration(1)", "int"),
]

# What each kind of result gives when the call does not reach libcalldeck.
DEFAULTS = {"int": -1, "0/1": 0, "None": None, "str": ""}
