/*
 * Looks up values in one parsed JSON object and turns mistakes into lines of text. The typed
 * getters go through Raw, where null means an absent key and brings the fallback or an empty
 * result silently, while a value of the wrong type goes through Problem into the caller's list.
 * The object is held by pointer and the list by reference, so both must outlive the reader.
 * ReadJsonFile gets a document from disk.
 */
#include "sdk/core/json_fields.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/json_text.h"
#include "engine/core/number_text.h"

namespace sdk {

using nlohmann::json;

namespace {
const json& EmptyObject() {
    // Static, because JsonFields keeps a pointer to it after its constructor returns.
    static const json empty = json::object();
    return empty;
}
}  // namespace

JsonFields::JsonFields(const json& object, std::string path, std::vector<std::string>& problems)
    : object_(&object), path_(std::move(path)), problems_(problems) {
    if (!object.is_object()) {
        problems_.push_back((path_.empty() ? std::string("the file") : path_) +
                            ": expected an object");
        // With an empty object in place, later getters find no key, so a section of the wrong type
        // costs one problem rather than one per field. RejectUnknown relies on this too, as
        // it.key() throws for anything but an object.
        object_ = &EmptyObject();
    }
}

std::string JsonFields::PathOf(std::string_view key) const {
    // Path "consent" and key "latencyMs" give "consent.latencyMs"; a reader with an empty path
    // gives the bare key.
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonFields::Problem(std::string_view key, std::string_view what) {
    problems_.push_back(PathOf(key) + ": " + std::string(what));
}

const json* JsonFields::Raw(std::string_view key) const {
    auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

bool JsonFields::Has(std::string_view key) const {
    return Raw(key) != nullptr;
}

std::string JsonFields::String(std::string_view key, std::string fallback) {
    const json* value = Raw(key);
    if (!value) return fallback;
    if (!value->is_string()) {
        Problem(key, "expected a text");
        return fallback;
    }
    return value->get<std::string>();
}

double JsonFields::Number(std::string_view key, double fallback) {
    const json* value = Raw(key);
    if (!value) return fallback;
    if (!value->is_number()) {
        Problem(key, "expected a number");
        return fallback;
    }
    return value->get<double>();
}

int64_t JsonFields::Integer(std::string_view key, int64_t fallback) {
    const json* value = Raw(key);
    if (!value) return fallback;
    // A value written with a fraction is refused even when it is whole: 200 passes, 200.0 does
    // not.
    if (!value->is_number_integer()) {
        Problem(key, "expected a whole number");
        return fallback;
    }
    // The parser stores non-negative integers as unsigned, so 9223372036854775808, one above the
    // int64_t maximum, gets this far and would turn negative in the conversion below.
    if (value->is_number_unsigned() &&
        value->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        Problem(key, "too large");
        return fallback;
    }
    return value->get<int64_t>();
}

int64_t JsonFields::Integer(std::string_view key, int64_t fallback, int64_t min, int64_t max) {
    const size_t before = problems_.size();
    const int64_t value = Integer(key, fallback);
    // A longer list is the only sign that the plain getter refused the value; leaving here keeps
    // it to one problem per field.
    if (problems_.size() > before) return fallback;
    // Both ends are allowed. An absent key's fallback is checked as well, so it must lie within
    // the range or a setting nobody wrote gets reported.
    if (value < min || value > max) {
        Problem(key, "expected a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max));
        return fallback;
    }
    return value;
}

double JsonFields::Number(std::string_view key, double fallback, double min, double max) {
    const size_t before = problems_.size();
    const double value = Number(key, fallback);
    if (problems_.size() > before) return fallback;
    // Negated so that NaN, which fails every comparison, is refused too.
    if (!(value >= min && value <= max)) {
        Problem(key, "expected a number from " + engine::NumberText(min) + " to " +
                         engine::NumberText(max));
        return fallback;
    }
    return value;
}

bool JsonFields::Bool(std::string_view key, bool fallback) {
    const json* value = Raw(key);
    if (!value) return fallback;
    if (!value->is_boolean()) {
        Problem(key, "expected true or false");
        return fallback;
    }
    return value->get<bool>();
}

std::vector<std::string> JsonFields::Strings(std::string_view key) {
    std::vector<std::string> out;
    const json* value = Raw(key);
    if (!value) return out;
    if (!value->is_array()) {
        Problem(key, "expected a list of texts");
        return out;
    }
    for (size_t i = 0; i < value->size(); ++i) {
        const json& item = (*value)[i];
        // A bad item is skipped and the rest kept: ["a", 5, "b"] under "ids" gives a and b, with a
        // problem at ids[1].
        if (item.is_string())
            out.push_back(item.get<std::string>());
        else
            Problem(std::string(key) + "[" + std::to_string(i) + "]", "expected a text");
    }
    return out;
}

// The result points into the caller's document, so a nested JsonFields can read it without a copy,
// but only while that document lives.
const json* JsonFields::Object(std::string_view key) {
    const json* value = Raw(key);
    if (!value) return nullptr;
    if (!value->is_object()) {
        Problem(key, "expected an object");
        return nullptr;
    }
    return value;
}

const json* JsonFields::Array(std::string_view key) {
    const json* value = Raw(key);
    if (!value) return nullptr;
    if (!value->is_array()) {
        Problem(key, "expected a list");
        return nullptr;
    }
    return value;
}

void JsonFields::RejectUnknown(std::initializer_list<std::string_view> known) {
    for (auto it = object_->begin(); it != object_->end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || it.key() == k;
        if (!found) Problem(it.key(), "unknown setting");
    }
}

FileRead ReadJsonFile(const std::string& file, json& out, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return FileRead::Missing;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return FileRead::Broken;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (!engine::ParseJsonText(buffer.str(), out, error)) return FileRead::Broken;
    return FileRead::Ok;
}

}  // namespace sdk
