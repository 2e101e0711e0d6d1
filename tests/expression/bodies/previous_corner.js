try {
    Seg = thisComp.layer(index - 1);
    ur = Seg.effect(effectName)(2);
    lr = Seg.effect(effectName)(4);
    topLeftRes = fromWorld(Seg.toWorld(ur));
    bottomLeftRes = fromWorld(Seg.toWorld(lr));
    if (topLeftRes[1] > bottomLeftRes[1]) {
        if (thisProperty.propertyIndex == 1) {
            res = bottomLeftRes;
        } else {
            res = topLeftRes;
        }
    } else {
        if (thisProperty.propertyIndex == 1) {
            res = topLeftRes;
        } else {
            res = bottomLeftRes;
        }
    }
} catch (e) {
    value;
}