.pragma library

// Qt Quick's software renderer draws no ShaderEffect, and draws the Material style's ripples in the
// window's corner instead of over their control. In the items given (a control's background,
// indicator or handle, and what they hold) each layer with an effect is turned off (an elevation's
// shadow goes, the face it drew shows) and each ripple made transparent, with `fill` (when given)
// made inside it in the ripple's colour: the look of the ripple's active state.
function adapt(items, fill) {
    const open = items.slice();
    while (open.length > 0) {
        const item = open.pop();
        if (!item)
            continue;
        if (item.layer && item.layer.effect)
            item.layer.enabled = false;
        if (isRipple(item)) {
            if (fill)
                fill.createObject(item, { color: item.color, radius: item.clipRadius });
            item.color = "transparent";
        }
        for (let i = 0; i < item.children.length; ++i)
            open.push(item.children[i]);
    }
}

function isRipple(item) {
    return String(item).startsWith("QQuickMaterialRipple");
}
