/*
 * A component that appends a tagged line for each lifecycle hook it overrides, so several of them
 * sharing one list show the order of hooks across objects.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace testing_support {

// Writes "<tag>.<Hook>" into a shared list for every lifecycle hook it sees.
class Recorder : public engine::Component {
  public:
    Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}

    void Awake() override { log_.push_back(tag_ + ".Awake"); }
    void OnEnable() override { log_.push_back(tag_ + ".OnEnable"); }
    void Start() override { log_.push_back(tag_ + ".Start"); }
    void Update() override { log_.push_back(tag_ + ".Update"); }
    void LateUpdate() override { log_.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { log_.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { log_.push_back(tag_ + ".OnDestroy"); }

  private:
    // Held by reference: the list must outlive the component, whose OnDestroy still writes to it.
    std::vector<std::string>& log_;
    std::string tag_;
};

}  // namespace testing_support
