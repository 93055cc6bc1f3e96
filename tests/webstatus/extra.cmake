# A workstation killed in the middle of storing web jobs: a process of its
# own that stores a batch into a data folder and kills itself part-way.
add_executable(qv_download_kill_worker ${CMAKE_SOURCE_DIR}/tests/webstatus/worker/DownloadKillWorker.cpp)
target_link_libraries(qv_download_kill_worker PRIVATE qv_webstatus)
add_dependencies(test_webstatus qv_download_kill_worker)
target_compile_definitions(test_webstatus PRIVATE QV_DOWNLOAD_KILL_WORKER="$<TARGET_FILE:qv_download_kill_worker>")
# A workstation killed in the middle of an update cycle.
add_executable(qv_cycle_kill_worker ${CMAKE_SOURCE_DIR}/tests/webstatus/worker/CycleKillWorker.cpp)
target_link_libraries(qv_cycle_kill_worker PRIVATE qv_webstatus)
add_dependencies(test_webstatus qv_cycle_kill_worker)
target_compile_definitions(test_webstatus PRIVATE QV_CYCLE_KILL_WORKER="$<TARGET_FILE:qv_cycle_kill_worker>")
# The upload benchmark, which starts a web-status server of its own.
if(benchmark_FOUND)
  add_dependencies(test_webstatus bench_webstatus_upload)
  target_compile_definitions(test_webstatus PRIVATE QV_WSP_BENCH="$<TARGET_FILE:bench_webstatus_upload>")
endif()
# Another workstation holding a data file (the counter file) for a while
# (made with the data tests).
add_dependencies(test_webstatus qv_file_hold_worker)
target_compile_definitions(test_webstatus PRIVATE QV_FILE_HOLD_WORKER="$<TARGET_FILE:qv_file_hold_worker>")
