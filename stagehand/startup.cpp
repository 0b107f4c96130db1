// Start-up and shut-down of the engine, its diagnostic queries, and the local text log.
#include <cstdio>

#include "functions.h"

using namespace stagehand;

namespace {

// The host's local text log, open between setup_local_log_file and free_local_log_file.
FILE* flex_log_fp = nullptr;

// May be called with no log open. Setting the pointer to null keeps a second call from closing the
// same stream twice and lets Py_log_fwrite see that the log is gone.
void close_local_log() {
    if (!flex_log_fp) return;
    std::fclose(flex_log_fp);
    flex_log_fp = nullptr;
}

}  // namespace

PyObject* Py_load(PyObject*, PyObject*) { return int_result(engine()->Load()); }

PyObject* Py_startup(PyObject*, PyObject*) { return int_result(engine()->obs_brivo_startup("")); }

// Uses the same engine method as Py_startup, but with the host's text. A text that cannot be read
// gives -1 and the engine is not started.
PyObject* Py_startup_chg_blogs(PyObject*, PyObject* args) {
    Text text;
    if (!text_argument(args, __func__, &text)) return int_result(-1);
    return int_result(engine()->obs_brivo_startup(text.get()));
}

PyObject* Py_shutdown(PyObject*, PyObject*) {
    engine()->obs_brivo_shutdown();
    return none();
}

PyObject* Py_shutdown_machine(PyObject*, PyObject*) {
    std::fputs("obs_brivo_get_audio_boost() not implemented on OSX", stdout);
    return none();
}

PyObject* Py_dump_source_info(PyObject*, PyObject*) {
    engine()->obs_brivo_dump_source_info();
    return none();
}

PyObject* Py_get_blog_path(PyObject*, PyObject*) {
    // Hands over the engine's list together with the engine method that frees it, since the memory
    // comes from the engine; the last argument is the message for the error case.
    return engine_list_text(engine()->obs_brivo_get_blog_path(), &OBSBrivoWrapper::obs_brivo_get_blog_path_free,
                            "get blog path error");
}

PyObject* Py_pre_dev_test(PyObject*, PyObject* args) {
    Text text;
    // The engine is called only with a converted text; the host gets None in both cases.
    if (text_argument(args, __func__, &text)) engine()->obs_brivo_pre_dev_test(text.get());
    return none();
}

PyObject* Py_start_mon_perf(PyObject*, PyObject* args) {
    unsigned int value = 0;
    if (parse(args, __func__, "I", &value)) engine()->obs_brivo_start_mon_perf(value);
    return none();
}

PyObject* Py_query_cpu_load_rate(PyObject*, PyObject*) {
    return int64_result(engine()->obs_brivo_query_cpu_load_rate());
}

PyObject* Py_query_upload_rate(PyObject*, PyObject*) {
    EngineBuffer<16> rate;
    engine()->obs_brivo_query_upload_bytes_rate(rate.data, rate.size);
    return rate.text();
}

PyObject* Py_get_file_size(PyObject*, PyObject* args) {
    Text path;
    text_argument(args, __func__, &path);
    return uint64_result(0);
}

PyObject* Py_query_dns_ip_of_domain(PyObject*, PyObject* args) {
    Text domain;
    if (!text_argument(args, __func__, &domain)) return text_result("");
    EngineBuffer<4096> addresses;
    engine()->obs_brivo_query_dns_of_domain(domain.get(), addresses.data, addresses.size);
    return addresses.text();
}

PyObject* Py_set_config_json(PyObject*, PyObject* args) {
    Text json;
    if (!text_argument(args, __func__, &json)) return bool_result(false);
    return bool_result(engine()->obs_brivo_set_config_json(json.get()));
}

PyObject* Py_setup_local_log_file(PyObject*, PyObject* args) {
    Text path;
    // Returns before the old log is touched, so a bad argument leaves the current log open and in
    // use.
    if (!text_argument(args, __func__, &path)) return int_result(0);
    // The previous log is closed first, so calling this twice does not leak a stream. If the open
    // below then fails, no log is open and later writes answer 0.
    close_local_log();
    // Append mode creates a missing file and keeps the lines of an existing one.
    flex_log_fp = std::fopen(path.get(), "a+");
    return int_result(flex_log_fp ? 1 : 0);
}

PyObject* Py_log_fwrite(PyObject*, PyObject* args) {
    Text text;
    if (!text_argument(args, __func__, &text)) return int_result(0);
    // Without an open log nothing is written and the answer is 0, so the host may call this before
    // the setup or after the release.
    if (!flex_log_fp) return int_result(0);
    // fprintf returns the number of characters, newline included, so even an empty text gives 1 on
    // success; zero or less means failure.
    if (std::fprintf(flex_log_fp, "%s\n", text.get()) <= 0) return int_result(0);
    // The line is written only once the flush has put it into the file.
    return int_result(std::fflush(flex_log_fp) == 0 ? 1 : 0);
}

PyObject* Py_free_local_log_file(PyObject*, PyObject*) {
    close_local_log();
    return none();
}
