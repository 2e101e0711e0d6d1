try {
    L = comp(compName).layer(motionPathLayerName);
    i = (startKeyIndex - 1) + parseInt(name.split(" ").pop());
    posk1t = L.transform.position.key(i).time;
    posk2t = posk1t + (lastSegRevealDur * thisComp.frameDuration);
    if ((i + 1) <= L.transform.position.numKeys) {
        posk2t = L.transform.position.key(i + 1).time
    }
    mk1t = key(1).time;
    mk2t = key(2).time;
    if (time < posk1t) {
        t = mk1t
    } else if (time > posk2t) {
        t = mk2t
    } else {
        a = (mk2t - mk1t) / (posk2t - posk1t);
        b = mk2t - (a * posk2t);
        t = (a * time) + b;
    }
    valueAtTime(t);
} catch (e) {
    value;
}