pragma Singleton
import QtQuick 2.9

// What the pages' buttons call about the fields of the library.
QtObject {
    // Commits the edit of every field under `root` (an item or a popup) as leaving the field
    // would. A button that reads what fields show (OK, Save, Start, Generate) calls this first,
    // so a value typed without Return still counts while the focus is in its field: a key
    // shortcut, a button that takes no focus or a field whose focus goes on with the window.
    function commitEdits(root) {
        if (!root)
            return
        var item = root.children === undefined ? root.contentItem : root
        if (!item)
            return
        if (typeof item.commitEdit === "function")
            item.commitEdit()
        for (var i = 0; i < item.children.length; ++i)
            commitEdits(item.children[i])
    }
}
