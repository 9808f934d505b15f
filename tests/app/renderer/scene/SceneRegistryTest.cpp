// The scene's registries under several threads: ids drawn on many threads, and nodes registered,
// found and unregistered on one thread while another walks the object set and a third looks
// nodes up and flips their visibility. Also run under ThreadSanitizer and AddressSanitizer.
#include "tests/app/renderer/scene/SceneTestKit.h"

#include "app/renderer/scene/ISceneStages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unordered_set>

using namespace app::renderer;
using namespace qv::test;

namespace {

// A component that counts how often a backend was handed to it.
class BackendCounter : public ComponentBase, public virtual IBackendDependable
{
public:
    using ComponentBase::ComponentBase;
    void onBackendChanged(std::shared_ptr<IBackend>, bool) override { ++calls; }
    std::atomic<int> calls { 0 };
};

TEST(SceneRegistry, objectsMadeOnManyThreadsGetDistinctIds)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    std::vector<std::vector<std::uint64_t>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&ids, t] {
            for (int i = 0; i < kEach; ++i) {
                if (i % 2)
                    ids[std::size_t(t)].push_back(NodeBase().id());
                else
                    ids[std::size_t(t)].push_back(TestComponent(nullptr).id());
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    std::unordered_set<std::uint64_t> all;
    for (const auto &perThread : ids) {
        for (std::size_t i = 1; i < perThread.size(); ++i)
            EXPECT_LT(perThread[i - 1], perThread[i]) << "ids grow on each thread";
        all.insert(perThread.begin(), perThread.end());
    }
    EXPECT_EQ(all.size(), std::size_t(kThreads * kEach));
}

TEST(SceneRegistry, nodesComeAndGoWhileTheObjectSetIsWalked)
{
    SceneWithRoot world;
    constexpr int kNodes = 64;
    std::vector<std::shared_ptr<Node3DBase>> nodes;
    std::vector<std::shared_ptr<BackendCounter>> counters;
    for (int i = 0; i < kNodes; ++i) {
        nodes.push_back(makeNode());
        counters.push_back(std::make_shared<BackendCounter>(nodes.back().get()));
        nodes.back()->addComponent(counters.back());
    }

    std::atomic<bool> done { false };
    std::atomic<int> walks { 0 };
    std::atomic<int> found { 0 };
    std::thread walker([&] {
        while (!done) {
            world.scene->onBackendChanged(nullptr, false);
            ++walks;
        }
    });
    std::thread finder([&] {
        std::size_t i = 0;
        while (!done) {
            const auto &node = nodes[i % nodes.size()];
            if (world.scene->findNode(node.get()))
                ++found;
            counters[i % counters.size()]->setVisible(i % 3 != 0);
            ++i;
        }
    });

    for (int round = 0; round < 200; ++round) {
        for (const auto &node : nodes) {
            const auto registered = world.scene->registerNode(node);
            EXPECT_EQ(registered.size(), 2u);
            EXPECT_EQ(world.scene->findNode(node.get()), node);
        }
        for (const auto &node : nodes)
            world.scene->unregisterNode(node);
    }
    // Let the other two see a full registry at least once more.
    for (const auto &node : nodes)
        world.scene->registerNode(node);
    while (walks < 3)
        std::this_thread::yield();
    done = true;
    walker.join();
    finder.join();

    int calls = 0;
    for (const auto &counter : counters)
        calls += counter->calls;
    EXPECT_GT(calls, 0);
    for (const auto &node : nodes) {
        world.scene->unregisterNode(node);
        EXPECT_EQ(world.scene->findNode(node.get()), nullptr);
    }
    EXPECT_EQ(world.scene->findNode(world.root.get()), world.root);
}

TEST(SceneRegistry, anObjectReleasedByTheSceneMayCallBackIntoIt)
{
    SceneWithRoot world;
    auto node = makeNode();
    const auto child = makeNode();
    node->addChild(child);
    world.scene->attachNode(node, world.root.get());
    const INode *address = node.get();
    // The scene's object set now holds the last reference: releasing it there destroys the
    // node, whose destructor hands its child back to the scene.
    node.reset();
    world.scene->unregisterNode(world.scene->findNode(address));
    EXPECT_EQ(child->scene(), nullptr);
    EXPECT_EQ(world.scene->findNode(address), nullptr);
}

} // namespace
