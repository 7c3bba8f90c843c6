// SPDX-License-Identifier: Apache-2.0
// The registry itself, on two descriptors of the test stand-in of the framework,
// driven by steps and observed into the same record as the model's predictions.
// It also does the framework's part: it keeps every myname string alive and
// frees the processor names that the registry leaves behind.
#ifndef TESTS_HOOKREG_MODEL_REGISTRY_DRIVER_H
#define TESTS_HOOKREG_MODEL_REGISTRY_DRIVER_H

#include "observation.h"
#include "sim-base.h"

#include <deque>
#include <string>

namespace hookreg_check {

class RegistryDriver {
  public:
    explicit RegistryDriver(const Pool &pool);
    ~RegistryDriver();
    RegistryDriver(const RegistryDriver &) = delete;
    RegistryDriver &operator=(const RegistryDriver &) = delete;

    Observation apply(const Step &step);

  private:
    std::string call(const Step &step, int &report_line);
    void take_over_cpu_names();
    DescriptorSeen view(int d) const;
    std::string my_name_of(const char *name) const;

    sim_state states_[descriptor_count]{};
    Pool pool_;
    std::deque<std::string> mynames_; // deque: the strings never move
    const char *cpu_name_seen_[descriptor_count]{};
    int cpu_names_given_[descriptor_count]{};
};

} // namespace hookreg_check

#endif
