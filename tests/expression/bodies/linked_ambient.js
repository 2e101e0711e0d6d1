try {
    thisComp.layer(motionPathLayerName).effect(effectName)("Ambient");
} catch (e) {
    value;
}