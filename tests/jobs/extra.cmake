# Other workstations for the job save tests: processes of their own that
# save, erase and take in jobs on the same data folder.
add_executable(qv_job_worker ${CMAKE_SOURCE_DIR}/tests/jobs/worker/JobSaveWorker.cpp)
target_link_libraries(qv_job_worker PRIVATE qv_jobs)
add_dependencies(test_jobs qv_job_worker)
target_compile_definitions(test_jobs PRIVATE QV_JOB_WORKER="$<TARGET_FILE:qv_job_worker>")
target_include_directories(qv_job_worker PRIVATE ${CMAKE_SOURCE_DIR}/tests)

# Another workstation holding a data file while an editor's step waits for it.
add_dependencies(test_jobs qv_file_hold_worker)
target_compile_definitions(test_jobs PRIVATE QV_FILE_HOLD_WORKER="$<TARGET_FILE:qv_file_hold_worker>")
