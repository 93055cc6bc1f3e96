# Other workstations for the invoicing tests: processes of their own that
# take the invoicing marker or run the invoicing on the same data folder.
add_executable(qv_invoicing_worker ${CMAKE_SOURCE_DIR}/tests/accounting/worker/InvoicingWorker.cpp)
target_link_libraries(qv_invoicing_worker PRIVATE qv_accounting)
add_dependencies(test_accounting qv_invoicing_worker)
target_compile_definitions(test_accounting PRIVATE QV_INVOICING_WORKER="$<TARGET_FILE:qv_invoicing_worker>")

# Other workstations for the payment tests: processes of their own that post
# checks on the same data folder.
add_executable(qv_payment_worker ${CMAKE_SOURCE_DIR}/tests/accounting/worker/PaymentWorker.cpp)
target_link_libraries(qv_payment_worker PRIVATE qv_accounting)
add_dependencies(test_accounting qv_payment_worker)
target_compile_definitions(test_accounting PRIVATE QV_PAYMENT_WORKER="$<TARGET_FILE:qv_payment_worker>")

# The job tests' workstation holds the job file while an invoice is recorded.
add_dependencies(test_accounting qv_job_worker)
target_compile_definitions(test_accounting PRIVATE QV_JOB_WORKER="$<TARGET_FILE:qv_job_worker>")

# Workstations of a busy office for the lock order tests: processes of their
# own that write and read the same data folder as the program does.
add_executable(qv_office_worker ${CMAKE_SOURCE_DIR}/tests/accounting/worker/OfficeWorker.cpp)
target_link_libraries(qv_office_worker PRIVATE qv_accounting qv_conversion)
target_include_directories(qv_office_worker PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_dependencies(test_accounting qv_office_worker)
target_compile_definitions(test_accounting PRIVATE QV_OFFICE_WORKER="$<TARGET_FILE:qv_office_worker>")

# Another workstation keeping every reader out of a data file while a
# window opens.
add_dependencies(test_accounting qv_file_hold_worker)
target_compile_definitions(test_accounting PRIVATE QV_FILE_HOLD_WORKER="$<TARGET_FILE:qv_file_hold_worker>")
