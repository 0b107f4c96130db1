// Uploads to the object storage service, and the hand-off of the output function and the RTC
// sources to the RTC side, as address integers.
#include "functions.h"

using namespace stagehand;

namespace {

// The task name of an upload query; a refused argument is reported and the engine is asked
// with a null name all the same.
const char* query_task(PyObject* args, const char* function, Text* task) {
    PyObject* object = nullptr;
    if (!parse(args, function, "O", &object)) return nullptr;
    if (task->convert(object)) return task->get();
    say("%s: parse value error\n", function);
    return nullptr;
}

}  // namespace

PyObject* Py_load_oss(PyObject*, PyObject*) { return bool_result(engine()->oss_brivo_load_oss()); }

PyObject* Py_oss_upload(PyObject*, PyObject* args) {
    constexpr int kTexts = 9;
    PyObject* objects[kTexts] = {};
    if (!parse(args, __func__, "OOOOOOOOO", &objects[0], &objects[1], &objects[2], &objects[3], &objects[4],
               &objects[5], &objects[6], &objects[7], &objects[8]))
        return none();
    Text texts[kTexts];
    for (int i = 0; i < kTexts; ++i) {
        if (!texts[i].convert(objects[i])) {
            say("%s: parse value error\n", __func__);
            return none();
        }
    }
    engine()->oss_brivo_upload(texts[0].get(), texts[1].get(), texts[2].get(), texts[3].get(), texts[4].get(),
                               texts[5].get(), texts[6].get(), texts[7].get(), texts[8].get());
    return none();
}

PyObject* Py_oss_abort(PyObject*, PyObject* args) {
    Text task;
    if (text_argument(args, __func__, &task)) engine()->oss_brivo_abort(task.get());
    return none();
}

PyObject* Py_oss_query_progress(PyObject*, PyObject* args) {
    Text task;
    return int64_result(engine()->oss_brivo_query_progress(query_task(args, __func__, &task)));
}

PyObject* Py_oss_query_err_msg(PyObject*, PyObject* args) {
    Text task;
    return text_result(engine()->oss_brivo_query_err_msg(query_task(args, __func__, &task)));
}

PyObject* Py_unload_oss(PyObject*, PyObject*) {
    engine()->oss_brivo_unload_oss();
    return none();
}

PyObject* Py_get_output_frame_func(PyObject*, PyObject*) {
    return address_result(reinterpret_cast<const void*>(engine()->obs_brivo_get_output_frame_func()));
}

PyObject* Py_get_uid_source(PyObject*, PyObject* args) {
    Text name;
    if (!text_argument(args, __func__, &name)) return uint64_result(0);
    return address_result(engine()->obs_brivo_get_rtc_source_addr(name.get()));
}

PyObject* Py_take_obs_default_mic(PyObject*, PyObject*) {
    engine()->obs_brivo_take_obs_default_mic();
    return none();
}

PyObject* Py_drop_obs_default_mic(PyObject*, PyObject*) {
    engine()->obs_brivo_drop_obs_default_mic();
    return none();
}
