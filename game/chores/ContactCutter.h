#pragma once

#include <string>
#include <vector>

#include "engine/assets/registry.h"
#include "engine/assets/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vec.h"
#include "game/flow/Task.h"
#include "game/items/ItemRemovalUtility.h"
#include "game/tools/Tool.h"

namespace engine {
class AudioSource;
class Collider2D;
}  // namespace engine

// How one grind-it-off chore differs from its siblings. The cutter that takes the rusty bars
// off the house front, the blade that grinds the old valve off under the sink and the one that
// cuts the bolts of the broken shelf all play the same way: the tool slides in and follows the
// finger; a piece held under the blade for two seconds of contact (adding up over separate
// touches) comes loose, the bar fills a step; with every piece off the tool leaves and the new
// parts are fitted. What changes from one to the next is only this table.
struct ContactCutterRules {
    // How a cut piece leaves.
    enum class Fall {
        DropsDown,    // straight down 10 units as it fades (a bar falls off the wall)
        SwingsAside,  // lifts a little with a wobble, then swings out to the left (a fixing)
    };
    // What comes once every piece is off.
    enum class Fitting {
        FlyIn,      // the new parts fly in one by one, last entry first; then the next task
        ShowFirst,  // the first new part is simply there; the chore is done 2.5 s later
    };
    Fall fall = Fall::DropsDown;
    // Seconds from the cut to the step of the bar (and the start of the piece's fade).
    float countAfter = 0.5f;
    // The falling clank plays at the cut (else when the piece is counted).
    bool clanksAtCut = false;
    // Sparks fly whenever the moving blade grinds a piece, not only off the frame's edges.
    bool sparksWhileGrinding = false;
    Fitting fitting = Fitting::FlyIn;
    // The fitted part's settling sound: bumperPlace (else tapesOut once more).
    bool settlesWithBumperPlace = false;
    // The chore's object goes once it is done.
    bool deactivatesWhenDone = true;
};

class CutterBlade;

// The shared behaviour of the grind-it-off chores. Each member is a small subclass that gives
// its rules; the scene's names for fields and methods are the same in all of them.
//
// ladderCollisions are the pieces; the blade (a CutterBlade on the tool's trigger) keeps its
// own list of them, scratchObjects, in the same order, and `timer` holds one contact time
// per piece. The lists are checked when the chore starts: a stage that leaves a list empty or
// the timers short is reported (naming the stage, the chore and the list) and plays what it
// can, so the stage still ends.
class ContactCutter : public Task {
    // Registered so that a blade's chore takes any member.
    ENGINE_COMPONENT(ContactCutter, "ContactCutter")

  public:
    static constexpr float kSlideSeconds = 0.25f;
    static constexpr float kSlideFrom = 20;        // the tool starts this far to the right
    static constexpr float kLeaveSeconds = 1;      // and leaves this far to the left
    static constexpr float kFirstFitWait = 0.5f;   // from the last cut to the first new part
    static constexpr float kFitStep = 0.25f;       // between two new parts
    static constexpr float kAfterFitWait = 1.5f;   // from the last new part to the sparkles
    static constexpr float kNextTaskDelay = 1.5f;  // the sparkles play this long
    static constexpr float kShowFirstWait = 2.5f;  // ShowFirst: from the tool's exit to done

    engine::Ref<Tool> buffMachine;                      // the cutter
    engine::Ref<engine::GameObject> chingariParticles;  // the sparks
    engine::SceneEvent onStageStarted;
    engine::SceneEvent onStageCompleted;
    std::vector<engine::Ref<engine::GameObject>> ladderCollisions;  // the pieces to cut
    std::vector<float> timer;                                       // contact seconds a piece
    engine::Ref<engine::GameObject> audioObject;  // the grinding sound, on while the finger is
    engine::Ref<engine::AudioSource> metalFallingSound;
    engine::Ref<engine::AudioSource> breakingBonetSfx;  // plays the fitting clips
    std::vector<engine::Ref<engine::GameObject>> newIronBars;
    engine::AudioClipPtr tapesOut;
    engine::AudioClipPtr bumperPlace;
    engine::Vec3 _mousePosition;
    int counter = 0;  // pieces cut so far
    bool isMoving = false;

    const ContactCutterRules& rules() const { return rules_; }

    void StartTask(Stage* stage) override;
    void Update() override;

    // One piece is off: a step of the bar; the last one sends the tool away and fits the new
    // parts. Called by the blade once the piece's fall has begun.
    void RemovePart();
    void PlayFallingAudio();
    void WaterGunToggle(bool value);
    void ShowSparks(bool on);
    bool SparksShown() const;

    // The blade has held `piece` long enough: it comes loose (once).
    void Cut(engine::GameObject& piece);
    // The contact time of piece `index`; a valid index after the lists were checked.
    float* Timer(int index);
    int PieceCount() const { return static_cast<int>(ladderCollisions.size()); }
    CutterBlade* Blade() const;

    // Hold the cutter on the next piece still on the wall.
    PlayHint Hint() const override;

    // The fit-in move of a new part: the swap's swing, its settling clip a quarter second
    // after the dip.
    static constexpr CoverMoveShape kFitIn = [] {
        CoverMoveShape shape = ItemRemovalUtility::kSwapShape;
        shape.name = "fit-in";
        shape.settleClipDelay = 0.25f;
        return shape;
    }();

    // The scene's name for the member's cutter and bumperPlace (bound only where used).
    struct Names {
        bool bumperPlace = false;
    };
    template <typename T>
    static void BindShared(engine::ClassBuilder<T>& c, const Names& names);

  protected:
    explicit ContactCutter(ContactCutterRules rules) : rules_(rules) {}

  private:
    std::string Who() const;
    void CheckLists();
    void ToolArrived();
    void AllCut();
    void FitNewParts();
    void Done();
    engine::GameObject* NextPiece() const;

    ContactCutterRules rules_;
    bool finished_ = false;
};

// The trigger on the cutter's blade: it measures how long each piece has been under it, gives
// a soft haptic pulse at most every 0.75 s while it grinds, and shows the sparks while it
// touches the frame (colliders tagged "CollisionObject"). Pieces are tagged "IronBars".
class CutterBlade : public engine::Component {
    ENGINE_COMPONENT(CutterBlade, "CutterBlade")

  public:
    static constexpr float kCallInterval = 0.75f;
    static constexpr int kGrindingSortingOrder = 10;

    int counterOfCollision = 0;  // the piece being cut, in scratchObjects and the timers
    std::vector<engine::Ref<engine::GameObject>> scratchObjects;
    engine::Ref<ContactCutter> ironBarRemove;  // the chore that owns the timers
    float timeForGrinding = 2;
    float callInterval = kCallInterval;
    float lastUpdateTime = 0;
    float timeSinceLastCall = 0;

    void OnEnable() override { frameContacts_ = 0; }
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
    // The blade touches the frame somewhere. Counted, so that sliding from one frame edge
    // onto the next (an exit and an enter in the same step, in either order) keeps the sparks.
    bool TouchesFrame() const { return frameContacts_ > 0; }

    template <typename T>
    static void BindShared(engine::ClassBuilder<T>& c);

  protected:
    CutterBlade() = default;

  private:
    int frameContacts_ = 0;
};

template <typename T>
void ContactCutter::BindShared(engine::ClassBuilder<T>& c, const Names& names) {
    c.template Base<ContactCutter>();
    c.Field("buffMachine", &ContactCutter::buffMachine)
        .Field("chingariParticles", &ContactCutter::chingariParticles)
        .Field("onStageStarted", &ContactCutter::onStageStarted)
        .Field("onStageCompleted", &ContactCutter::onStageCompleted)
        .Field("ladderCollisions", &ContactCutter::ladderCollisions)
        .Field("timer", &ContactCutter::timer)
        .Field("audioObject", &ContactCutter::audioObject)
        .Field("metalFallingSound", &ContactCutter::metalFallingSound)
        .Field("breakingBonetSfx", &ContactCutter::breakingBonetSfx)
        .Field("newIronBars", &ContactCutter::newIronBars)
        .Field("tapesOut", &ContactCutter::tapesOut)
        .Field("_mousePosition", &ContactCutter::_mousePosition)
        .Field("counter", &ContactCutter::counter)
        .Method("RemovePart", &ContactCutter::RemovePart)
        .Method("PlayFallingAudio", &ContactCutter::PlayFallingAudio)
        .Method("WaterGunToggle", &ContactCutter::WaterGunToggle);
    if (names.bumperPlace) c.Field("bumperPlace", &ContactCutter::bumperPlace);
}

template <typename T>
void CutterBlade::BindShared(engine::ClassBuilder<T>& c) {
    c.template Base<CutterBlade>();
    c.Field("counterOfCollision", &CutterBlade::counterOfCollision)
        .Field("scratchObjects", &CutterBlade::scratchObjects)
        .Field("ironBarRemove", &CutterBlade::ironBarRemove)
        .Field("timeForGrinding", &CutterBlade::timeForGrinding)
        .Field("lastUpdateTime", &CutterBlade::lastUpdateTime)
        .Field("timeSinceLastCall", &CutterBlade::timeSinceLastCall);
}
