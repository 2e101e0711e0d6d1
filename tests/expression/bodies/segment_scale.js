try {
    h = thisComp.layer(motionPathLayerName).effect(effectName)("Width");
    L1 = thisComp.layer((index - numSegs) - 1);
    L2 = thisComp.layer(index - numSegs);
    compPar = thisComp.pixelAspect;
    layerPar = source.pixelAspect;
    A = L1.toWorld(L1.transform.anchorPoint);
    B = L2.toWorld(L2.transform.anchorPoint);
    d = Math.sqrt(Math.pow((B[0] - A[0]) * compPar, 2) + Math.pow(B[1] - A[1], 2) + Math.pow(B[2] - A[2], 2));
    sx = (100 * d) / (width * layerPar);
    sy = (100 * h) / height;
    [sx, sy, value[2]];
} catch (e) {
    value;
}