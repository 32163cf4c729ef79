/*
 * Tests CListenerRegistry through INotifyRegistry for three event kinds (shape-changed,
 * shape-region and matrix-view) with one typed suite. Each kind struct binds that kind's
 * add/remove member pointers and adds a Notify that passes a tag, together with the values a
 * listener should receive. The fixture creates FakeListeners named A, B, C… in creation order.
 * Each one appends "<name><tag>" to a shared log, and Raise turns the log into a string such as
 * "A1 B1". A listener is keyed either to one source or to null, and null-keyed pairs hear every
 * registered source. The tests cover dispatch order, duplicates, removals, null handling and
 * changes made while a dispatch is running.
 */
#include "app/ListenerRegistry.h"
#include "controls/ViewVarMatrix.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Stand-ins that only give the registry distinct addresses; never dereferenced.
char g_viewObject, g_shapeObject, g_gridObject;
// The pointers are only passed through and compared, so the three char objects just supply
// distinct addresses.
QWidget* const g_pView = reinterpret_cast<QWidget*>(&g_viewObject);
IShape* const g_pShape = reinterpret_cast<IShape*>(&g_shapeObject);
CViewVarMatrix* const g_pGrid = reinterpret_cast<CViewVarMatrix*>(&g_gridObject);

// Its address serves as a source of every kind. It derives only from the matrix-view source
// interface, so AsSource reinterpret_casts it for the other two kinds.
class FakeSource : public INotifySourceMatrixView
{
public:
    int OnMatrixViewSourceNotify(int, LPARAM, LPARAM) override { return 0; }
};

// Hears all three kinds and writes "<name><tag>" to a shared log, the tag
// being the value that tells events apart. Like a real member it removes
// itself before it is destroyed. Its reaction, if any, runs on its first call.
class FakeListener : public IShapeChangedListener, public IShapeRegionListener, public IMatrixViewListener
{
public:
    // Keeps a reference to the registry, so the registry must outlive the listener.
    FakeListener(INotifyRegistry& registry, QStringList& log, QChar name)
        : m_registry(registry), m_log(log), m_name(name)
    {
    }
    // Removal from all three lists means the registry never calls a destroyed listener. The case
    // "B destroys a later listener" depends on this.
    ~FakeListener() override
    {
        m_registry.RemoveShapeChangedListener(this);
        m_registry.RemoveShapeRegionListener(this);
        m_registry.RemoveMatrixViewListener(this);
    }

    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                       IShape* shape) override
    {
        // The tag is the shape index here, x for regions and the event number for matrix views.
        // The Notify functions put the test's tag in that slot.
        return Heard(shapeIndex, {source, view, shapeIndex, event, shape});
    }
    int OnShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                      IShape* shape) override
    {
        return Heard(x, {source, view, x, y, width, height, shape});
    }
    int OnMatrixViewNotify(INotifySourceMatrixView* source, int event, LPARAM argument,
                           CViewVarMatrix* grid) override
    {
        return Heard(event, {source, event, argument, grid});
    }

    std::function<void()> reaction;
    std::vector<LPARAM> lastCall;  // the source, then the event's values

private:
    // Converts pointers and integers to LPARAM, so one initializer list can hold all of a call's
    // mixed arguments.
    struct Value {
        LPARAM value;
        Value(const void* pointer) : value(reinterpret_cast<LPARAM>(pointer)) {}
        Value(LPARAM number) : value(number) {}
        Value(int number) : value(number) {}
    };
    // Logs the call, records its arguments in lastCall, runs a pending reaction and returns 7.
    int Heard(int tag, std::initializer_list<Value> values)
    {
        m_log << QString(m_name) + QString::number(tag);
        lastCall.clear();
        for (const Value& v : values)
            lastCall.push_back(v.value);
        // std::exchange clears the reaction before it runs. A reaction that raises a nested event
        // reaching this listener again therefore does not run a second time.
        if (auto react = std::exchange(reaction, nullptr))
            react();
        return 7;  // not looked at
    }

    INotifyRegistry& m_registry;
    QStringList& m_log;
    QChar m_name;
};

template <class T>
LPARAM Address(T* pointer)
{
    return reinterpret_cast<LPARAM>(pointer);
}

// The three kinds of event, each through its own operations of the registry.
template <class S, class L, auto AddL, auto AddS, auto RemoveL, auto RemoveS>
struct TKind {
    using Source = S;
    using Listener = L;
    // The matrix-view kind uses the implicit upcast. For the other kinds the reinterpret_cast
    // pointer is only used as a key, never dereferenced.
    static Source* AsSource(FakeSource& object)
    {
        if constexpr (std::is_base_of_v<Source, FakeSource>)
            return &object;
        else
            return reinterpret_cast<Source*>(&object);
    }
    // Every registry operation, including adding a null listener or removing something never
    // added, is expected to return 0.
    static void AddListener(INotifyRegistry& r, Source* s, Listener* l) { EXPECT_EQ((r.*AddL)(s, l), 0); }
    static void AddSource(INotifyRegistry& r, Source* s) { EXPECT_EQ((r.*AddS)(s), 0); }
    static void RemoveListener(INotifyRegistry& r, Listener* l) { EXPECT_EQ((r.*RemoveL)(l), 0); }
    static void RemoveSource(INotifyRegistry& r, Source* s) { EXPECT_EQ((r.*RemoveS)(s), 0); }
};

struct ShapeChanged
    : TKind<INotifySourceShapeChanged, IShapeChangedListener, &INotifyRegistry::AddShapeChangedListener,
            &INotifyRegistry::AddShapeChangedSource, &INotifyRegistry::RemoveShapeChangedListener,
            &INotifyRegistry::RemoveShapeChangedSource> {
    static void Notify(INotifyRegistry& r, Source* s, int tag)
    {
        // For example, Notify(first, 5) makes a listener log "<name>5" and record Values(first,
        // 5).
        EXPECT_EQ(r.NotifyShapeChanged(s, g_pView, tag, 100, g_pShape), 0);
    }
    static std::vector<LPARAM> Values(Source* s, int tag)
    {
        return {Address(s), Address(g_pView), tag, 100, Address(g_pShape)};
    }
};

struct ShapeRegion
    : TKind<INotifySourceShapeRegion, IShapeRegionListener, &INotifyRegistry::AddShapeRegionListener,
            &INotifyRegistry::AddShapeRegionSource, &INotifyRegistry::RemoveShapeRegionListener,
            &INotifyRegistry::RemoveShapeRegionSource> {
    static void Notify(INotifyRegistry& r, Source* s, int tag)
    {
        EXPECT_EQ(r.NotifyShapeRegion(s, g_pView, tag, -3, 0, 480, g_pShape), 0);
    }
    static std::vector<LPARAM> Values(Source* s, int tag)
    {
        // For example, a tag of -40000 gives lastCall {first, view, -40000, -3, 0, 480, shape}.
        return {Address(s), Address(g_pView), tag, -3, 0, 480, Address(g_pShape)};
    }
};

struct MatrixView
    : TKind<INotifySourceMatrixView, IMatrixViewListener, &INotifyRegistry::AddMatrixViewListener,
            &INotifyRegistry::AddMatrixViewSource, &INotifyRegistry::RemoveMatrixViewListener,
            &INotifyRegistry::RemoveMatrixViewSource> {
    static constexpr LPARAM Argument = (LPARAM(0x7fff) << 16) | 0xffff;  // row and column of a written cell
    static void Notify(INotifyRegistry& r, Source* s, int tag)
    {
        EXPECT_EQ(r.NotifyMatrixView(s, tag, Argument, g_pGrid), 0);
    }
    static std::vector<LPARAM> Values(Source* s, int tag) { return {Address(s), tag, Argument, Address(g_pGrid)}; }
};

template <class Kind>
class ListenerRegistryTest : public ::testing::Test
{
public:
    using Source = typename Kind::Source;

    // Adds a listener named by the next letter, A first.
    FakeListener& Make()
    {
        // The name is 'A' plus the number of live entries, so the fourth listener is D. After
        // listeners.clear(), naming starts again at A.
        listeners.push_back(std::make_unique<FakeListener>(registry, log, QChar('A' + int(listeners.size()))));
        return *listeners.back();
    }
    FakeListener& Listen(Source* source)
    {
        FakeListener& listener = Make();
        Listen(source, listener);
        return listener;
    }
    void Listen(Source* source, FakeListener& listener) { Kind::AddListener(registry, source, &listener); }
    void Register(Source* source) { Kind::AddSource(registry, source); }
    void Unlisten(FakeListener& listener) { Kind::RemoveListener(registry, &listener); }
    void Unregister(Source* source) { Kind::RemoveSource(registry, source); }
    // What one event reaches, in order, as "A1 B1".
    QString Raise(Source* source, int tag)
    {
        log.clear();
        // Nested events raised during this one write into the same log, as in "A1 B1 A9 B9 C9 C1".
        Kind::Notify(registry, source, tag);
        return log.join(' ');
    }

    // The registry outlives the listeners, which remove themselves from it.
    CListenerRegistry registry;
    QStringList log;
    FakeSource objects[3];
    // These are initialized after objects because they are declared after it.
    Source* const first = Kind::AsSource(objects[0]);
    Source* const second = Kind::AsSource(objects[1]);
    Source* const third = Kind::AsSource(objects[2]);
    std::vector<std::unique_ptr<FakeListener>> listeners;
};

// Gives each typed instantiation a readable name; the index argument is unused.
struct KindNames {
    template <class Kind>
    static std::string GetName(int)
    {
        if (std::is_same_v<Kind, ShapeChanged>)
            return "ShapeChanged";
        return std::is_same_v<Kind, ShapeRegion> ? "ShapeRegion" : "MatrixView";
    }
};
using Kinds = ::testing::Types<ShapeChanged, ShapeRegion, MatrixView>;
TYPED_TEST_SUITE(ListenerRegistryTest, Kinds, KindNames);

TYPED_TEST(ListenerRegistryTest, KeyedPairsHearTheirSourceAndUnkeyedHearEveryRegisteredOne)
{
    // A is keyed to first, B to null and C to second, so B hears both registered sources.
    this->Register(this->first);
    this->Register(this->second);
    FakeListener& a = this->Listen(this->first);
    this->Listen(nullptr);
    this->Listen(this->second);

    EXPECT_EQ(this->Raise(this->first, 1), "A1 B1");
    EXPECT_EQ(this->Raise(this->second, 2), "B2 C2");
    EXPECT_EQ(this->Raise(this->third, 3), "");  // never registered

    // The values reach the listener as the source passed them.
    this->Raise(this->first, -40000);
    EXPECT_EQ(a.lastCall, TypeParam::Values(this->first, -40000));
}

TYPED_TEST(ListenerRegistryTest, ListenersAreCalledInRegistrationOrderDuplicatesIncluded)
{
    this->Register(this->first);
    FakeListener& a = this->Listen(this->first);
    this->Listen(nullptr);
    this->Listen(this->second);
    this->Listen(nullptr, a);  // a second pair of the same listener
    this->Listen(this->first);

    EXPECT_EQ(this->Raise(this->first, 1), "A1 B1 A1 D1");

    // One removal takes every pair of the listener, keyed or not; others keep their place.
    this->Unlisten(a);
    EXPECT_EQ(this->Raise(this->first, 2), "B2 D2");
    this->Unlisten(a);  // not registered: nothing changes
    EXPECT_EQ(this->Raise(this->first, 3), "B3 D3");
}

TYPED_TEST(ListenerRegistryTest, RemovingASourceKeepsTheUnkeyedPairs)
{
    this->Register(this->first);
    this->Register(this->second);
    this->Listen(this->first);
    this->Listen(nullptr);
    this->Listen(this->second);

    // Unregistering removes the source and the pairs keyed to it, but not B's null-keyed pair.
    this->Unregister(this->first);
    EXPECT_EQ(this->Raise(this->first, 1), "");  // its events are dropped now
    EXPECT_EQ(this->Raise(this->second, 2), "B2 C2");

    // The pairs keyed by it went with it: registering it again reaches only B.
    this->Register(this->first);
    EXPECT_EQ(this->Raise(this->first, 3), "B3");

    this->Unregister(this->third);  // not registered: nothing changes
    EXPECT_EQ(this->Raise(this->second, 4), "B4 C4");
}

TYPED_TEST(ListenerRegistryTest, ASourceRegisteredTwiceIsDispatchedOnceAndGoesWithOneRemoval)
{
    this->Register(this->first);
    this->Register(this->first);
    this->Listen(nullptr);
    this->Listen(this->first);

    EXPECT_EQ(this->Raise(this->first, 1), "A1 B1");
    this->Unregister(this->first);
    EXPECT_EQ(this->Raise(this->first, 2), "");
}

TYPED_TEST(ListenerRegistryTest, NullIsNeitherAListenerNorASource)
{
    this->Register(this->first);
    // Null listeners are ignored whether keyed or not, so only A hears the event.
    TypeParam::AddListener(this->registry, nullptr, nullptr);
    TypeParam::AddListener(this->registry, this->first, nullptr);
    this->Listen(nullptr);
    EXPECT_EQ(this->Raise(this->first, 1), "A1");

    // Null keys the pairs that hear every source; it never raises events itself.
    this->Register(nullptr);
    EXPECT_EQ(this->Raise(nullptr, 2), "");
    // If null were treated as an ordinary source here, A's null-keyed pair would be lost and this
    // raise would log nothing.
    this->Unregister(nullptr);  // must not take the unkeyed pairs
    EXPECT_EQ(this->Raise(this->first, 3), "A3");
}

// Listeners A, B and C hear the first source; B reacts on its first call.
TYPED_TEST(ListenerRegistryTest, ChangesDuringADispatch)
{
    using Fixture = ListenerRegistryTest<TypeParam>;
    // Each case names a change, sets a reaction, and gives the log expected for the changed
    // dispatch and for the next one.
    struct Case {
        const char* what;
        std::function<void(Fixture&)> arrange;
        const char* during;  // the event whose dispatch is changed
        const char* after;   // the next event
    };
    // Sets B's reaction. It captures the fixture by reference and runs once, on B's first call.
    const auto reactB = [](Fixture& t, std::function<void(Fixture&)> reaction) {
        t.listeners[1]->reaction = [&t, reaction] { reaction(t); };
    };
    const Case cases[] = {
        {"B removes itself", [&](Fixture& t) { reactB(t, [](Fixture& t) { t.Unlisten(*t.listeners[1]); }); },
         "A1 B1 C1", "A2 C2"},
        {"B removes a later listener", [&](Fixture& t) { reactB(t, [](Fixture& t) { t.Unlisten(*t.listeners[2]); }); },
         "A1 B1", "A2 B2"},
        {"B removes an earlier listener",
         [&](Fixture& t) { reactB(t, [](Fixture& t) { t.Unlisten(*t.listeners[0]); }); }, "A1 B1 C1", "B2 C2"},
        {"B destroys a later listener", [&](Fixture& t) { reactB(t, [](Fixture& t) { t.listeners[2].reset(); }); },
         "A1 B1", "A2 B2"},
        {"B adds a listener", [&](Fixture& t) { reactB(t, [](Fixture& t) { t.Listen(nullptr); }); }, "A1 B1 C1",
         "A2 B2 C2 D2"},
        {"B removes and adds itself again",
         [&](Fixture& t) {
             reactB(t, [](Fixture& t) {
                 t.Unlisten(*t.listeners[1]);
                 t.Listen(t.first, *t.listeners[1]);
             });
         },
         "A1 B1 C1", "A2 C2 B2"},
        {"B removes the source", [&](Fixture& t) { reactB(t, [](Fixture& t) { t.Unregister(t.first); }); }, "A1 B1",
         ""},
        {"B raises a nested event",
         [&](Fixture& t) { reactB(t, [](Fixture& t) { TypeParam::Notify(t.registry, t.first, 9); }); },
         "A1 B1 A9 B9 C9 C1", "A2 B2 C2"},
        {"C removes itself in a nested event",
         [&](Fixture& t) {
             reactB(t, [](Fixture& t) { TypeParam::Notify(t.registry, t.first, 9); });
             t.listeners[2]->reaction = [&t] { t.Unlisten(*t.listeners[2]); };
         },
         "A1 B1 A9 B9 C9", "A2 B2"},
    };
    // Each case starts fresh. Destroying the listeners removes them, and first is unregistered and
    // registered again. Then new listeners are created: A(null), B(first), C(null).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture& t = *this;
        t.listeners.clear();
        // On the first pass, first is not registered yet. This relies on removing an unregistered
        // source changing nothing.
        t.Unregister(t.first);
        t.Register(t.first);
        t.Listen(nullptr);
        t.Listen(t.first);
        t.Listen(nullptr);
        c.arrange(t);
        EXPECT_EQ(t.Raise(t.first, 1), c.during);
        EXPECT_EQ(t.Raise(t.first, 2), c.after);
    }
}

}  // namespace
