function getLineLineIntersectionPoint(Seg1, Seg2, P1, P2, P3, P4) {
    var Pinter = value;
    var den = ((P4[1] - P3[1]) * (P2[0] - P1[0])) - ((P4[0] - P3[0]) * (P2[1] - P1[1]));
    if (den != 0) {
        var num = ((P4[0] - P3[0]) * (P1[1] - P3[1])) - ((P4[1] - P3[1]) * (P1[0] - P3[0]));
        var ua = num / den;
        var PinterX = P1[0] + (ua * (P2[0] - P1[0]));
        var PinterY = P1[1] + (ua * (P2[1] - P1[1]));
        Pinter = Seg1.fromWorld([PinterX, PinterY]);
    }
    return Pinter;
}

function getPlaneLineIntersectionPoint(n, d, A, B) {
    var Pinter = null;
    var den = dot(B - A, n);
    if (Math.abs(den) > 1E-06) {
        var t = (d - dot(A, n)) / den;
        Pinter = A + (t * (B - A));
        Pinter = fromWorld(Pinter);
    }
    return Pinter;
}
try {
    Seg1 = thisLayer;
    Seg2 = thisComp.layer(index + 1);
    P0 = Seg2.toWorld([0, 0]);
    P1 = Seg2.toWorld([Seg2.width - 1, 0]);
    P2 = Seg2.toWorld([Seg2.width - 1, Seg2.height - 1]);
    n = cross(P1 - P0, P2 - P0);
    d = dot(P0, n);
    Atop = Seg1.toWorld([0, 0]);
    Btop = Seg1.toWorld([Seg1.width, 0]);
    Abottom = Seg1.toWorld([0, Seg1.height]);
    Bbottom = Seg1.toWorld([Seg1.width, Seg1.height]);
    p1 = getPlaneLineIntersectionPoint(n, d, Atop, Btop);
    p2 = getPlaneLineIntersectionPoint(n, d, Abottom, Bbottom);
    if (thisProperty.propertyIndex == 2 && p1 != null) {
        p1[0] = clamp(p1[0], -10000, 10000);
        p1[1] = clamp(p1[1], -10000, 10000);
        p1;
    } else if (p2 != null) {
        p2[0] = clamp(p2[0], -10000, 10000);
        p2[1] = clamp(p2[1], -10000, 10000);
        p2;
    } else {
        if (thisProperty.propertyIndex == 2) {
            P1 = Seg1.toWorld([0, 0]);
            P2 = Seg1.toWorld([Seg1.width, 0]);
            P3 = Seg2.toWorld([0, 0]);
            P4 = Seg2.toWorld([Seg2.width, 0]);
            Pinter = getLineLineIntersectionPoint(Seg1, Seg2, P1, P2, P3, P4);
            Pinter[0] = clamp(Pinter[0], -10000, 10000);
            Pinter[1] = clamp(Pinter[1], -10000, 10000);
            Pinter;
        } else {
            P1 = Seg1.toWorld([0, Seg1.height]);
            P2 = Seg1.toWorld([Seg1.width, Seg1.height]);
            P3 = Seg2.toWorld([0, Seg2.height]);
            P4 = Seg2.toWorld([Seg2.width, Seg2.height]);
            Pinter = getLineLineIntersectionPoint(Seg1, Seg2, P1, P2, P3, P4);
            Pinter[0] = clamp(Pinter[0], -10000, 10000);
            Pinter[1] = clamp(Pinter[1], -10000, 10000);
            Pinter;
        }
    }
} catch (e) {
    value;
}