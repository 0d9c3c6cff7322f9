// The main run loop's queue of scheduled work on the device clock (see
// RunLoop.h). Entries are kept in order of due time, then of scheduling; the
// clock only moves when advanceClock() is called.
#include "RunLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Device.h"

namespace ns {

namespace {

// The shortest repeat the loop accepts, so a zero interval cannot spin it.
constexpr double kMinimumRepeat = 0.0001;

// Work that keeps scheduling more work for the same instant (a view that
// marks itself for layout in its own layout pass) would hold the clock still
// for ever; past this many entries at one instant the loop gives up loudly.
constexpr long kMostEntriesAtOneInstant = 1'000'000;

// A repeating entry catches up this many of its fires in one move of the
// clock; past them it jumps to its last due time in the move and fires there
// once, as a device too busy to run it skips the fires it missed. A move's
// cost so stays bounded however long it is, and what the clock alone decides
// (an animation's state, the time shown) comes out as after every fire.
constexpr long kMostFiresCaughtUp = 1000;

struct Entry {
    unsigned long handle = 0;
    double due = 0;
    uint64_t order = 0;
    double repeat = 0;
    RunLoopWork work;
    bool cancelled = false;
    uint64_t move = 0;  // the move of the clock its fires were last counted in
    long firesInMove = 0;
};

using Key = std::pair<double, uint64_t>;

struct Queue {
    std::map<Key, std::shared_ptr<Entry>> pending;
    std::unordered_map<unsigned long, std::shared_ptr<Entry>> byHandle;  // pending and running
    uint64_t nextOrder = 0;
    unsigned long nextHandle = 0;
    uint64_t moves = 0;
};

Queue& queue() {
    static auto* q = new Queue;
    return *q;
}

// The turn observers by handle, in the order they began.
std::map<unsigned long, std::shared_ptr<RunLoopWork>>& turnObservers() {
    static auto* observers = new std::map<unsigned long, std::shared_ptr<RunLoopWork>>;
    return *observers;
}

// Each observer once; one that stops itself or another is let be.
void endTurn() {
    std::vector<std::pair<unsigned long, std::weak_ptr<RunLoopWork>>> observers;
    for (auto& [handle, work] : turnObservers()) observers.emplace_back(handle, work);
    for (auto& [handle, weak] : observers) {
        std::shared_ptr<RunLoopWork> work = weak.lock();
        if (!work || !turnObservers().count(handle)) continue;
        rt::AutoreleasePool pool;
        (*work)();
    }
}

void enqueue(const std::shared_ptr<Entry>& entry) {
    Queue& q = queue();
    entry->order = ++q.nextOrder;
    q.pending.emplace(Key{entry->due, entry->order}, entry);
}

// Forgets a handle. The entry is destroyed outside the table, because the
// objects its work holds may schedule or cancel work as they go.
void forget(unsigned long handle) {
    Queue& q = queue();
    auto it = q.byHandle.find(handle);
    if (it == q.byHandle.end()) return;
    std::shared_ptr<Entry> gone = std::move(it->second);
    q.byHandle.erase(it);
}

// Takes the first entry due by `until` off the queue; nothing when none is.
std::shared_ptr<Entry> takeDue(double until) {
    Queue& q = queue();
    if (q.pending.empty() || q.pending.begin()->first.first > until) return nullptr;
    std::shared_ptr<Entry> entry = std::move(q.pending.begin()->second);
    q.pending.erase(q.pending.begin());
    return entry;
}

// A repeating entry that has caught up all the fires it may in this move,
// and falls due again before its end, is put back at its last due time in it.
bool skippedAhead(const std::shared_ptr<Entry>& entry, uint64_t move, double end) {
    if (entry->repeat <= 0) return false;
    if (entry->move != move) entry->move = move, entry->firesInMove = 0;
    if (++entry->firesInMove <= kMostFiresCaughtUp || entry->due + entry->repeat > end) return false;
    entry->due += std::max(1.0, std::floor((end - entry->due) / entry->repeat)) * entry->repeat;
    enqueue(entry);
    return true;
}

// Runs an entry taken off the queue, then puts a repeating one back unless
// its work cancelled it.
void run(const std::shared_ptr<Entry>& entry) {
    {
        rt::AutoreleasePool pool;
        entry->work();
    }
    if (entry->cancelled || entry->repeat <= 0) {
        forget(entry->handle);
        return;
    }
    entry->due += entry->repeat;
    enqueue(entry);
}

}  // namespace

unsigned long scheduleAfter(double seconds, RunLoopWork work, double repeatInterval) {
    Queue& q = queue();
    auto entry = std::make_shared<Entry>();
    entry->due = device::now() + std::max(seconds, 0.0);
    entry->repeat = repeatInterval > 0 ? std::max(repeatInterval, kMinimumRepeat) : 0;
    entry->work = std::move(work);
    entry->handle = ++q.nextHandle;
    q.byHandle.emplace(entry->handle, entry);
    enqueue(entry);
    return entry->handle;
}

void cancelScheduled(unsigned long handle) {
    Queue& q = queue();
    auto it = q.byHandle.find(handle);
    if (it == q.byHandle.end()) return;
    Entry& entry = *it->second;
    entry.cancelled = true;
    q.pending.erase(Key{entry.due, entry.order});
    forget(handle);
}

void advanceClock(double seconds) {
    const double end = device::now() + std::max(seconds, 0.0);
    const uint64_t move = ++queue().moves;
    long atThisInstant = 0;
    // Work scheduled by an entry joins the queue and runs too if it falls due by the end.
    while (std::shared_ptr<Entry> entry = takeDue(end)) {
        if (skippedAhead(entry, move, end)) continue;
        double before = device::now();
        device::setNow(std::max(before, entry->due));
        atThisInstant = device::now() == before ? atThisInstant + 1 : 0;
        if (atThisInstant > kMostEntriesAtOneInstant)
            rt::raise("NSInternalInconsistencyException",
                      "the run loop never settles: work keeps scheduling more work for the same instant");
        run(entry);  // `entry` keeps it alive even if its work cancels it
    }
    device::setNow(std::max(device::now(), end));
    endTurn();
}

void runLoopOnce() { advanceClock(0); }

unsigned long observeTurns(RunLoopWork work) {
    unsigned long handle = ++queue().nextHandle;
    turnObservers().emplace(handle, std::make_shared<RunLoopWork>(std::move(work)));
    return handle;
}

void stopObservingTurns(unsigned long handle) {
    auto& observers = turnObservers();
    auto it = observers.find(handle);
    if (it == observers.end()) return;
    std::shared_ptr<RunLoopWork> gone = std::move(it->second);  // destroyed outside the table
    observers.erase(it);
}

double deviceNow() { return device::now(); }

}  // namespace ns
