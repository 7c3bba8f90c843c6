# SPDX-License-Identifier: Apache-2.0
# What the model-based tests link their programs with: the real component, beside
# the model library (timer_model, hookreg_model) that the folder defines.
#   timer_model_link_service(TARGET)     tests/timer/model
#   hookreg_model_link_registry(TARGET)  tests/hookreg/model
set(DEVKIT_TIMER_MODEL_DIR ${PROJECT_SOURCE_DIR}/tests/timer/model)
set(DEVKIT_HOOKREG_MODEL_DIR ${PROJECT_SOURCE_DIR}/tests/hookreg/model)

# The real service on the fake board whose clock can be set. Linked straight into each
# program: the board's strong _sbd_settod must win over the service's weak one.
function(timer_model_link_service name)
  target_sources(${name} PRIVATE ${DEVKIT_TIMER_MODEL_DIR}/service_driver.cpp
                                 ${DEVKIT_TIMER_MODEL_DIR}/sequence_runner.cpp
                                 ${DEVKIT_TIMER_MODEL_DIR}/isolated_run.cpp)
  target_link_libraries(${name} PRIVATE timer_model timer fakeboard_settod fakeboard)
endfunction()

# The registry on the example-based tests' stand-in of the framework, with the
# same link-time wraps of asprintf and free.
function(hookreg_model_link_registry name)
  set(dir ${DEVKIT_HOOKREG_MODEL_DIR})
  target_sources(${name} PRIVATE ${dir}/../standin/standin.cpp ${dir}/real_hooks.cpp
                                 ${dir}/registry_driver.cpp ${dir}/report_lines.cpp
                                 ${dir}/sequence_runner.cpp ${dir}/isolated_run.cpp)
  target_include_directories(${name} PRIVATE ${dir}/..)
  target_compile_definitions(${name} PRIVATE
    HOOKREG_SOURCE="${PROJECT_SOURCE_DIR}/sim/common/hookreg.cpp")
  target_link_libraries(${name} PRIVATE hookreg_model hookreg devkit_warnings)
  target_link_options(${name} PRIVATE -Wl,--wrap=asprintf -Wl,--wrap=free)
endfunction()
