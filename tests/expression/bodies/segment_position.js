try {
    L = thisComp.layer((index - numSegs) - 1);
    L.toWorld(L.transform.anchorPoint);
} catch (e) {
    value;
}