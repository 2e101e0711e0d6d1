function angleBetween(v1, v2) {
    var n = length(v1) * length(v2);
    return n == 0 ? 0 : radiansToDegrees(Math.acos(clamp(dot(v1, v2), -1, 1) / n));
}

function toEuler(x, y, z, angle) {
    var s = Math.sin(angle);
    var c = Math.cos(angle);
    var t = 1 - c;
    if (((x * y * t) + (z * s)) > 0.9999999999) {
        heading = 2 * Math.atan2(x * Math.sin(angle / 2), Math.cos(angle / 2));
        attitude = Math.PI / 2;
        bank = 0;
    } else if (((x * y * t) + (z * s)) < -0.9999999999) {
        heading = -2 * Math.atan2(x * Math.sin(angle / 2), Math.cos(angle / 2));
        attitude = -Math.PI / 2;
        bank = 0;
    } else {
        heading = Math.atan2((y * s) - (x * z * t), 1 - (((y * y) + (z * z)) * t));
        attitude = Math.asin((x * y * t) + (z * s));
        bank = Math.atan2((x * s) - (y * z * t), 1 - (((x * x) + (z * z)) * t));
    }
    return [bank, heading, attitude];
}
try {
    L1 = thisComp.layer((index - numSegs) - 1);
    L2 = thisComp.layer(index - numSegs);
    compPar = thisComp.pixelAspect;
    A = L1.toWorld(L1.transform.anchorPoint);
    B = L2.toWorld(L2.transform.anchorPoint);
    u = normalize(toWorldVec([1, 0, 0]));
    temp = [(B[0] - A[0]) * compPar, B[1] - A[1], B[2] - A[2]];
    v = normalize(temp);
    angle = angleBetween(u, v);
    axis = cross(u, v);
    if (axis[0] == 0 && axis[1] == 0 && axis[2] == 0) {
        axis = [0, 1, 0]
    }
    axis = normalize(axis);
    rots = toEuler(axis[0], axis[1], axis[2], degreesToRadians(angle));
    [0, radiansToDegrees(rots[1]), radiansToDegrees(rots[2])];
} catch (e) {
    value;
};