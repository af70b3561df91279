/*
 * Plays the part of a consent service on the local machine: it decides whether the player must be
 * asked, hands out a form, and remembers the answer in a file. Requests wait out a set latency on
 * the service's thread and are then answered on the main thread. The usual order is
 * RequestConsentInfoUpdate, which makes a form available, then loading and showing it, then
 * Choose, which supplies the player's answer and releases the dismissal callback. The state lives
 * in a Shared object that delayed answers and forms refer to weakly, so they do not keep the
 * service alive.
 */
#include "sdk/consent/consent_sandbox.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/log.h"
#include "sdk/core/data_file.h"
#include "sdk/core/json_fields.h"
#include "sdk/core/sandbox_limits.h"
#include "sdk/core/sdk_thread.h"

namespace sdk {

using nlohmann::json;

const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "?";
}

namespace {

// The presence of the object is what switches the error on: even an empty one gives an error, with
// code 1 and the message "Sandbox error".
std::optional<FormError> ReadError(JsonFields& parent, std::string_view key,
                                   std::vector<std::string>& problems) {
    const json* object = parent.Object(key);
    if (!object) return std::nullopt;
    JsonFields f(*object, parent.PathOf(key), problems);
    FormError error{static_cast<int>(f.Integer("code", 1, kMinErrorCode, kMaxErrorCode)),
                    f.String("message", "Sandbox error")};
    f.RejectUnknown({"code", "message"});
    return error;
}

}  // namespace

ConsentSandboxSettings ConsentSandboxSettings::FromJson(const json& section,
                                                        const std::string& file) {
    ConsentSandboxSettings s;
    std::vector<std::string> problems;
    JsonFields f(section, "consent", problems);
    // Left unset, the geography comes from the debug settings of each request; a value given here
    // overrides them, "Disabled" included. An unrecognised value is reported and counts as unset.
    if (f.Has("debugGeography")) {
        std::string geography = f.String("debugGeography");
        if (geography == "EEA")
            s.debugGeography = DebugGeography::EEA;
        else if (geography == "NotEEA")
            s.debugGeography = DebugGeography::NotEEA;
        else if (geography == "Disabled")
            s.debugGeography = DebugGeography::Disabled;
        else
            f.Problem("debugGeography", "expected \"EEA\", \"NotEEA\" or \"Disabled\"");
    }
    s.latencyMs = f.Integer("latencyMs", s.latencyMs, 0, kMaxSandboxLatencyMs);
    s.updateError = ReadError(f, "updateError", problems);
    s.formLoadError = ReadError(f, "formLoadError", problems);
    f.RejectUnknown({"debugGeography", "latencyMs", "updateError", "formLoadError"});
    LogProblems(file, problems);
    return s;
}

ConsentSandboxSettings ConsentSandboxSettings::LoadFromDataFolder() {
    auto section = ReadDataFileSection(kAdsSandboxFileName, "consent");
    // Without a "consent" section the defaults apply.
    if (!section) return {};
    return FromJson(*section, DataFile(kAdsSandboxFileName).string());
}

// The mutex guards the settings, the consent state and the pending callback. Callbacks are run
// outside it, because they may call back into the service and the mutex is not recursive.
struct ConsentSandbox::Shared : std::enable_shared_from_this<ConsentSandbox::Shared> {
    MainThreadQueue* main = nullptr;
    mutable std::mutex mutex;
    ConsentSandboxSettings settings;
    ConsentStatus status = ConsentStatus::Unknown;
    bool formAvailable = false;
    // Three states: no answer yet, refused, or accepted. Whether there is a value decides between
    // Required and Obtained; the value itself does not.
    std::optional<bool> personalisation;  // the stored answer
    std::optional<ConsentRequestParameters> lastRequest;
    bool formShowing = false;
    // Set while a form is showing; Choose takes it out and posts it.
    ConsentCallback pendingDismiss;
    std::unique_ptr<SdkThread> thread;

    // Runs `answer` on the main thread after the service's latency, if the service still exists.
    void AnswerLater(std::function<void(Shared&)> answer) {
        int64_t latency;
        {
            std::lock_guard lock(mutex);
            latency = settings.latencyMs;
        }
        // The delayed task must not own Shared, or a waiting answer would keep the service alive.
        // The check is made on the main thread, just before the answer runs; if the service has
        // gone by then, the answer is dropped and its callback is not called.
        std::weak_ptr<Shared> weak = weak_from_this();
        // The queue is captured separately because the service thread posts to it without locking
        // the weak pointer first.
        MainThreadQueue* queue = main;
        thread->PostAfter(latency, [weak, queue, answer = std::move(answer)] {
            queue->Post([weak, answer] {
                if (auto self = weak.lock()) answer(*self);
            });
        });
    }
    // Skips the latency but still goes through the queue, so a callback does not run inside the
    // call that caused it. The task holds only the callback and the error, so it does not need the
    // service to exist.
    void AnswerNow(ConsentCallback callback, std::optional<FormError> error) {
        if (callback) main->Post([callback, error] { callback(error); });
    }

    void ShowForm(ConsentCallback onDismissed);
    void LoadStored();
    void Store() const;
};

namespace {

class SandboxConsentForm final : public ConsentForm {
  public:
    explicit SandboxConsentForm(std::weak_ptr<ConsentSandbox::Shared> shared)
        : shared_(std::move(shared)) {}

    void Show(ConsentCallback onDismissed) override {
        // A form kept after the service has gone does nothing, and its callback is not called.
        auto s = shared_.lock();
        if (!s) return;
        if (used_) {
            s->AnswerNow(std::move(onDismissed),
                         FormError{consent_error::kFormAlreadyUsed, "Form was already shown"});
            return;
        }
        // Set before the form is known to appear: one turned away because another is showing is
        // used up as well, and a new one has to be loaded.
        used_ = true;
        s->ShowForm(std::move(onDismissed));
    }

  private:
    std::weak_ptr<ConsentSandbox::Shared> shared_;
    bool used_ = false;
};

}  // namespace

void ConsentSandbox::Shared::ShowForm(ConsentCallback onDismissed) {
    {
        std::lock_guard lock(mutex);
        // One form at a time, since there is room for one pending dismissal. Nothing is answered
        // here; the callback waits for Choose. It is moved only in this branch, so the refusal
        // below still has it.
        if (!formShowing) {
            formShowing = true;
            pendingDismiss = std::move(onDismissed);
            return;
        }
    }
    AnswerNow(std::move(onDismissed),
              FormError{consent_error::kFormAlreadyShowing, "A consent form is already showing"});
}

// Called from the constructor before any request is posted, so it takes no lock.
void ConsentSandbox::Shared::LoadStored() {
    const std::string file = DataFile(kConsentStateFileName).string();
    json document;
    std::string error;
    switch (ReadJsonFile(file, document, error)) {
        case FileRead::Missing:
            return;
        case FileRead::Broken:
            engine::Log::Error(file + ": " + error + "; stored consent ignored");
            return;
        case FileRead::Ok:
            break;
    }
    std::vector<std::string> problems;
    JsonFields f(document, "", problems);
    bool obtained = f.String("status") == "Obtained";
    bool accepted = f.Bool("personalisedAds", false);
    LogProblems(file, problems);
    // A stored answer counts only if the whole file read without problems; otherwise the status
    // stays Unknown and the player can be asked again.
    if (obtained && problems.empty()) {
        personalisation = accepted;
        status = ConsentStatus::Obtained;  // what the last run knew, until updated
    }
}

// Reads personalisation without locking, so the caller must hold the mutex, as Choose does.
void ConsentSandbox::Shared::Store() const {
    const auto file = DataFile(kConsentStateFileName);
    json document = {{"status", "Obtained"}, {"personalisedAds", personalisation.value_or(false)}};
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << document.dump(2) << '\n';
    // This one check also covers a file that could not be opened, since writing to such a stream
    // leaves it failed.
    if (!out) engine::Log::Error(file.string() + ": cannot be written; consent kept for this run");
}

ConsentSandbox::ConsentSandbox(ConsentSandboxSettings settings, SandboxOptions options)
    : shared_(std::make_shared<Shared>()) {
    shared_->main = &MainQueueOf(options);
    shared_->settings = std::move(settings);
    shared_->thread = std::make_unique<SdkThread>("consent", std::move(options.clock));
    shared_->LoadStored();
}

ConsentSandbox::~ConsentSandbox() {
    Shutdown();
}

void ConsentSandbox::Shutdown() {
    // Stops the service's thread. Answers already handed to the main queue are not recalled; they
    // run if the shared state still exists then.
    shared_->thread->Stop();
}

std::unique_ptr<ConsentSandbox> ConsentSandbox::FromDataFolder(SandboxOptions options) {
    return std::make_unique<ConsentSandbox>(ConsentSandboxSettings::LoadFromDataFolder(),
                                            std::move(options));
}

void ConsentSandbox::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                              ConsentCallback onUpdated) {
    {
        std::lock_guard lock(shared_->mutex);
        // Recorded at once, before the latency, so lastRequest() shows it even if the update later
        // fails.
        shared_->lastRequest = parameters;
    }
    shared_->AnswerLater([parameters, onUpdated](Shared& s) {
        std::optional<FormError> error;
        {
            std::lock_guard lock(s.mutex);
            if (s.settings.updateError) {
                // On an error the status and the form's availability stay as they were, so an
                // answer loaded from the last run remains in force.
                error = s.settings.updateError;
            } else {
                DebugGeography geography = s.settings.debugGeography.value_or(
                    parameters.consentDebugSettings.debugGeography);
                // Players under the age of consent are not asked.
                bool covered =
                    geography == DebugGeography::EEA && !parameters.tagForUnderAgeOfConsent;
                // An EEA player not tagged as under age gets a form, with status Required if no
                // answer is stored and Obtained if one is, even a refusal. Everyone else gets
                // NotRequired and no form. A form stays available after an answer, so the player
                // can change it.
                s.formAvailable = covered;
                if (!covered)
                    s.status = ConsentStatus::NotRequired;
                else
                    s.status =
                        s.personalisation ? ConsentStatus::Obtained : ConsentStatus::Required;
            }
        }
        // Called after the lock is released, because a callback will often ask for the status,
        // which takes the same mutex.
        if (onUpdated) onUpdated(error);
    });
}

ConsentStatus ConsentSandbox::GetConsentStatus() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->status;
}

bool ConsentSandbox::IsConsentFormAvailable() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->formAvailable;
}

bool ConsentSandbox::CanRequestAds() const {
    ConsentStatus status = GetConsentStatus();
    // Obtained means that the player answered, not that they agreed: after a refusal this is still
    // true, and AdsPersonalisationAccepted() tells the two apart.
    return status == ConsentStatus::Obtained || status == ConsentStatus::NotRequired;
}

void ConsentSandbox::Reset() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->status = ConsentStatus::Unknown;
        // From here on loading a form fails until the next successful update makes one available
        // again.
        shared_->formAvailable = false;
        shared_->personalisation.reset();
    }
    std::error_code ec;
    // The error code keeps remove from throwing; its result is not looked at.
    std::filesystem::remove(DataFile(kConsentStateFileName), ec);
}

void ConsentSandbox::LoadConsentForm(ConsentFormCallback onLoaded) {
    shared_->AnswerLater([onLoaded](Shared& s) {
        std::optional<FormError> error;
        {
            std::lock_guard lock(s.mutex);
            // Checked when the answer is due, not when the form was asked for, so an update that
            // finishes during the latency counts. A configured error takes precedence over a
            // missing form.
            if (s.settings.formLoadError)
                error = s.settings.formLoadError;
            else if (!s.formAvailable)
                error = FormError{consent_error::kNoFormAvailable, "No available form"};
        }
        if (!onLoaded) return;
        if (error)
            onLoaded(nullptr, error);
        else
            onLoaded(std::make_shared<SandboxConsentForm>(s.weak_from_this()), std::nullopt);
    });
}

void ConsentSandbox::LoadAndShowConsentFormIfRequired(ConsentCallback onDismissed) {
    // Any other status means there is nothing to ask, and the callback gets no error. That
    // includes Unknown, so without a stored answer an update has to finish before this can show a
    // form.
    if (GetConsentStatus() != ConsentStatus::Required) {
        shared_->AnswerNow(std::move(onDismissed), std::nullopt);
        return;
    }
    LoadConsentForm(
        [onDismissed](std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
            if (error) {
                if (onDismissed) onDismissed(error);
                return;
            }
            // Success is not reported here: onDismissed passes to the form and is called once
            // Choose has supplied an answer. Only a failed load calls it directly.
            form->Show(onDismissed);
        });
}

bool ConsentSandbox::IsFormShowing() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->formShowing;
}

void ConsentSandbox::Choose(bool accept) {
    // The callback is taken out under the lock and posted after it. By the time it runs, the form
    // is closed and the new status is set.
    ConsentCallback dismissed;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->formShowing) {
            engine::Log::Warning("consent sandbox: an answer came with no form on screen");
            return;
        }
        shared_->formShowing = false;
        shared_->personalisation = accept;
        // Both answers give Obtained; accepting or refusing differs only in personalisation.
        shared_->status = ConsentStatus::Obtained;
        dismissed = std::move(shared_->pendingDismiss);
        shared_->Store();
    }
    shared_->AnswerNow(std::move(dismissed), std::nullopt);
}

void ConsentSandbox::SetSettings(ConsentSandboxSettings settings) {
    // Latency is read when a request is made and the errors and geography when it is answered, so
    // a request already waiting keeps its delay but gets the new outcome.
    std::lock_guard lock(shared_->mutex);
    shared_->settings = std::move(settings);
}

void ConsentSandbox::WaitIdle() {
    shared_->thread->WaitIdle();
}

std::optional<bool> ConsentSandbox::AdsPersonalisationAccepted() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->personalisation;
}

std::optional<ConsentRequestParameters> ConsentSandbox::lastRequest() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lastRequest;
}

}  // namespace sdk
