/*
 * Turns positions into point indices, reusing a stored point where one is close enough.
 * findOrAdd() asks the remembered positions first, then descends the tree to one leaf and scans
 * its bucket; on a miss it appends to m_points and files the index through store(), which splits a
 * leaf that has become full. Searching a single leaf is enough because store() and splitLeaf()
 * file a point near a split line on both sides, so the two must keep using the same overlap.
 */
#include "fold/quorvel4/PointsList.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace quorvel4 {

namespace {

double coordinate(const quorvel::Point2 &point, std::uint8_t axis)
{
    return axis == 0 ? point.x : point.y;
}

} // namespace

PointsList::PointsList(const DrawingBounds &bounds)
    : m_root(std::make_shared<Node>())
{
    // The box only decides where split lines fall; a position outside it still reaches a leaf by
    // the same comparisons.
    m_root->bounds = bounds;
}

std::size_t PointsList::PositionHash::operator()(const quorvel::Point2 &position) const
{
    const std::size_t x = std::hash<double>()(position.x);
    return x ^ (std::hash<double>()(position.y) + 0x9E3779B97F4A7C15ull + (x << 6) + (x >> 2));
}

PointIndex PointsList::findOrAdd(const quorvel::Point2 &position)
{
    if (!m_farSnapped.empty()) {
        const auto known = m_farSnapped.find(position);
        if (known != m_farSnapped.end())
            return known->second;
    }

    Node *node = m_root.get();
    while (!node->isLeaf()) {
        // A coordinate equal to the split goes high. With the split at 5, a point at 5.004 is
        // filed low as well, so a position at 4.998 still finds it.
        node = std::isgreater(node->split, coordinate(position, node->axis)) ? node->low.get()
                                                                             : node->high.get();
    }

    bool found = false;
    PointIndex nearest = 0;
    double nearestDistance = 0.0;
    for (PointIndex index : node->bucket) {
        const quorvel::Point2 offset = m_points[index].position - position;
        const double distance = glm::dot(offset, offset);
        if (std::isless(distance, kSnapDistanceSquared)
            && (!found || std::isless(distance, nearestDistance))) {
            found = true;
            nearest = index;
            nearestDistance = distance;
        }
    }
    if (found) {
        // Both values are squared: the limit is a distance of 0.0025.
        if (std::isgreater(nearestDistance, kFarSnapSquared))
            m_farSnapped.emplace(position, nearest);
        return nearest;
    }

    const PointIndex index = m_points.size();
    // Appending can move the vector, so a reference taken from point() earlier may dangle
    // afterwards; an index stays good.
    m_points.push_back(Point { position, {}, 0 });
    store(*m_root, index);
    return index;
}

void PointsList::store(Node &node, PointIndex index)
{
    if (node.isLeaf()) {
        node.bucket.push_back(index);
        // The split goes one level deep. Should all 32 points land in one child, that child splits
        // when the next point is stored in it.
        if (node.bucket.size() >= kBucketLimit)
            splitLeaf(node);
        return;
    }
    // Like the points present when the node split, a later point near the split line goes to
    // both sides: a single side would hide it from a position just across the line.
    const double value = coordinate(m_points[index].position, node.axis);
    if (std::isless(value, node.split + kSplitOverlap))
        store(*node.low, index);
    if (std::isgreater(value, node.split - kSplitOverlap))
        store(*node.high, index);
}

void PointsList::splitLeaf(Node &leaf)
{
    const DrawingBounds &bounds = leaf.bounds;
    leaf.axis = (bounds.maxX - bounds.minX) > (bounds.maxY - bounds.minY) ? 0 : 1;
    leaf.split
        = leaf.axis == 0 ? (bounds.minX + bounds.maxX) * 0.5 : (bounds.minY + bounds.maxY) * 0.5;
    leaf.low = std::make_shared<Node>();
    leaf.high = std::make_shared<Node>();
    leaf.low->bounds = bounds;
    leaf.high->bounds = bounds;
    if (leaf.axis == 0) {
        leaf.low->bounds.maxX = leaf.split;
        leaf.high->bounds.minX = leaf.split;
    } else {
        leaf.low->bounds.maxY = leaf.split;
        leaf.high->bounds.minY = leaf.split;
    }
    for (PointIndex index : leaf.bucket) {
        const double value = coordinate(m_points[index].position, leaf.axis);
        if (std::isless(value, leaf.split + kSplitOverlap))
            leaf.low->bucket.push_back(index);
        if (std::isgreater(value, leaf.split - kSplitOverlap))
            leaf.high->bucket.push_back(index);
    }
    leaf.bucket.clear();
    leaf.bucket.shrink_to_fit();
}

} // namespace quorvel4
