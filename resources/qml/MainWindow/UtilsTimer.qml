import QtQuick 2.12

// The shared timer of utils.js's delay().
Timer {
}
