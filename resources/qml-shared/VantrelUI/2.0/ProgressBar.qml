import QtQuick 2.9
import QtQuick.Templates 2.2 as T
import QtGraphicalEffects 1.0
import VantrelUI 2.0

// Indeterminate, a bar of 35 % of the track sweeps across it in legs of 500 ms and starts over
// 300 ms after it left the track.
T.ProgressBar {
    id: control

    implicitWidth: Math.max(background.implicitWidth, contentItem.implicitWidth + leftPadding + rightPadding)
    implicitHeight: 8

    onIndeterminateChanged: {
        if (indeterminate) {
            content.startSweep()
        } else {
            restart.stop()
            leg.stop()
        }
    }
    Component.onCompleted: if (indeterminate) content.startSweep()

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 8
        radius: 30
        color: control.enabled ? Theme.progressBarBack : Theme.disabledTint
    }

    contentItem: Item {
        id: content
        implicitWidth: 116
        implicitHeight: 8
        clip: control.indeterminate

        property real sweep: 0
        readonly property real sweepWidth: width * 0.35

        function startSweep() {
            sweep = -sweepWidth
            startLeg()
        }
        function startLeg() {
            if (!control.indeterminate)
                return
            leg.from = sweep
            leg.to = bar.x < 0 ? width / 3
                   : bar.x < 2 * width / 3 ? 2 * width / 3 + bar.width
                   : width + bar.width
            leg.start()
        }

        NumberAnimation {
            id: leg
            target: content
            property: "sweep"
            duration: 500
            onStopped: {
                if (!control.indeterminate)
                    return
                if (bar.x < content.width)
                    Qt.callLater(content.startLeg)
                else
                    restart.start()
            }
        }
        Timer {
            id: restart
            interval: 300
            onTriggered: content.startSweep()
        }

        DropShadow {
            anchors.fill: bar
            source: bar
            horizontalOffset: 0
            verticalOffset: 2
            radius: 8
            samples: 17
            color: Theme.alpha(Theme.progressBar, 0.2)
            visible: control.enabled && !control.indeterminate
        }
        Rectangle {
            id: bar
            x: control.indeterminate ? content.sweep : 0
            width: control.indeterminate ? content.sweepWidth : control.position * content.width
            height: content.height
            radius: 30
            color: control.enabled ? Theme.progressBar : Theme.disabledTint
        }
    }
}
