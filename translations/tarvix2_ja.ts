<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>EyeFigures</name>
    <message>
        <source>right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>up</source>
        <translation>上眼瞼</translation>
    </message>
    <message>
        <source>down</source>
        <translation>下眼瞼</translation>
    </message>
    <message>
        <source>right-beating</source>
        <translation>右向き</translation>
    </message>
    <message>
        <source>left-beating</source>
        <translation>左向き</translation>
    </message>
    <message>
        <source>up-beating</source>
        <translation>上眼瞼向き</translation>
    </message>
    <message>
        <source>down-beating</source>
        <translation>下眼瞼向き</translation>
    </message>
    <message>
        <source>towards the right ear</source>
        <translation>右耳向き</translation>
    </message>
    <message>
        <source>towards the left ear</source>
        <translation>左耳向き</translation>
    </message>
    <message>
        <source>constant velocity</source>
        <translation>等速</translation>
    </message>
    <message>
        <source>increasing velocity</source>
        <translation>加速</translation>
    </message>
    <message>
        <source>decreasing velocity</source>
        <translation>減速</translation>
    </message>
    <message>
        <source>Pendular nystagmus, %1 per s</source>
        <translation>振子様眼振、毎秒 %1 回</translation>
    </message>
    <message>
        <source>%1- and %2-beating</source>
        <translation>%1・%2向き</translation>
    </message>
    <message>
        <source>torsional nystagmus %1</source>
        <translation>回旋性眼振 (%1)</translation>
    </message>
    <message>
        <source>%1, torsional %2</source>
        <translation>%1、回旋性 (%2)</translation>
    </message>
    <message>
        <source>No nystagmus</source>
        <translation>眼振なし</translation>
    </message>
    <message>
        <source>: no frames</source>
        <translation>: フレームがありません</translation>
    </message>
    <message>
        <source>deg/s</source>
        <translation>度/秒</translation>
    </message>
    <message>
        <source>px/s</source>
        <translation>px/秒</translation>
    </message>
    <message>
        <source>SPV (%1)</source>
        <translation>緩徐相速度 (%1)</translation>
    </message>
    <message>
        <source>Beating</source>
        <translation>向き</translation>
    </message>
    <message>
        <source>Beats/s</source>
        <translation>回/秒</translation>
    </message>
    <message>
        <source>Slow phase</source>
        <translation>緩徐相の形</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>欠損</translation>
    </message>
    <message>
        <source>Horizontal (+ right)</source>
        <translation>水平 (+ 右)</translation>
    </message>
    <message>
        <source>Vertical (+ up)</source>
        <translation>垂直 (+ 上)</translation>
    </message>
    <message>
        <source>Torsional (+ clockwise, deg/s)</source>
        <translation>回旋 (+ 時計回り, 度/秒)</translation>
    </message>
    <message>
        <source>Torsion not measured: %1. </source>
        <translation>回旋は測定できません: %1。</translation>
    </message>
    <message>
        <source>Pendular amplitude %1 %2 (peak, along its axis).</source>
        <translation>振子様の振幅 %1 %2 (軸に沿った片振幅)。</translation>
    </message>
    <message>
        <source>deg</source>
        <translation>度</translation>
    </message>
    <message>
        <source>px</source>
        <translation>px</translation>
    </message>
    <message>
        <source>Slow-phase speed %1 %3 at the start of the stretch, %2 %3 at its end (%4 slow phases).</source>
        <translation>緩徐相速度: 区間の始め %1 %3、終わり %2 %3 (緩徐相 %4 個)。</translation>
    </message>
    <message>
        <source>no pupil found</source>
        <translation>瞳孔が見つかりません</translation>
    </message>
    <message>
        <source>the iris&apos;s outer edge was not found (light too dim, too little contrast between iris and sclera, or the iris hidden or out of the picture)</source>
        <translation>虹彩の外縁が見つかりません (照明が暗すぎる、虹彩と強膜のコントラストが低い、または虹彩が隠れているか画面外)</translation>
    </message>
    <message>
        <source>the iris&apos;s pattern did not match the reference frame&apos;s (too little iris texture seen: light too dim, a blurred or too small iris)</source>
        <translation>虹彩の模様が基準フレームと一致しません (虹彩の模様がよく見えない: 照明が暗すぎる、ぼけている、または虹彩が小さすぎる)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Degrees from the calibration on frames %1-%2 (targets at %3 deg): 1 deg is %4 px across and %5 px up and down near straight ahead.</source>
        <translation>度はフレーム %1-%2 の較正から (視標 %3 度): 正面付近で 1 度は水平 %4 px、垂直 %5 px です。</translation>
    </message>
    <message>
        <source>Degrees from the eye model (not calibrated): the iris, %1 px across, taken as %2 mm, the eye turning about a point %3 mm behind the pupil, straight ahead where the pupil is most of the time; 1 deg is %4 px near straight ahead. Expect up to about 10 % off; calibrate for better.</source>
        <translation>度は眼球モデルから (較正なし): 幅 %1 px の虹彩を %2 mm とし、眼は瞳孔の %3 mm 後ろの点を中心に回り、正面は瞳孔が最も長くいた位置です。正面付近で 1 度は %4 px。誤差は約 10 % までです。較正するとより正確になります。</translation>
    </message>
    <message>
        <source>No degrees: the iris could not be measured in this recording. Velocities are in pixels of the picture; calibrate to get degrees.</source>
        <translation>度なし: この録画では虹彩を測れませんでした。速度は映像のピクセル単位です。度を得るには較正してください。</translation>
    </message>
</context>
<context>
    <name>tarvix::EyeMovementWindow</name>
    <message>
        <source>Eye movement</source>
        <translation>眼振解析</translation>
    </message>
    <message>
        <source>Directions are the patient&apos;s: the camera faces the eye, so the patient&apos;s right is on the picture&apos;s left. The plots and the numbers over the slow phases are in degrees (per second) when the recording has a scale, in pixels of the picture without one. Grey: eye not found (blink, lost). Red: quick phases.</source>
        <translation>左右は患者の左右です: カメラは眼に向いているので、患者の右は映像の左に映ります。グラフと緩徐相の上の数値は、目盛りのある録画では度 (毎秒)、ない録画では映像のピクセルです。灰色: 眼が見つからない (瞬目、欠損)。赤: 急速相。</translation>
    </message>
    <message>
        <source>&amp;Export CSV...</source>
        <translation>CSV 書き出し(&amp;E)...</translation>
    </message>
    <message>
        <source>Save &amp;PNG...</source>
        <translation>PNG 保存(&amp;P)...</translation>
    </message>
    <message>
        <source>&amp;Calibrate on the review range...</source>
        <translation>範囲で較正(&amp;C)...</translation>
    </message>
    <message>
        <source>Remove calibra&amp;tion</source>
        <translation>較正を削除(&amp;T)</translation>
    </message>
    <message>
        <source>Show the &amp;review range only</source>
        <translation>範囲だけを表示(&amp;R)</translation>
    </message>
    <message>
        <source>Eye movement - %1 (analysing)</source>
        <translation>眼振解析 - %1 (解析中)</translation>
    </message>
    <message>
        <source>Analysing %1 ...</source>
        <translation>%1 を解析中...</translation>
    </message>
    <message>
        <source>Analysis stopped: the window was closed.</source>
        <translation>解析を止めました: ウィンドウが閉じられました。</translation>
    </message>
    <message>
        <source>Analysis stopped: Review was left.</source>
        <translation>解析を止めました: Review を離れました。</translation>
    </message>
    <message>
        <source>Eye movement - %1</source>
        <translation>眼振解析 - %1</translation>
    </message>
    <message>
        <source>No eye-movement trace: %1</source>
        <translation>眼球運動の記録がありません: %1</translation>
    </message>
    <message>
        <source>%1: %2 frames at %3 per s%4</source>
        <translation>%1: %2 フレーム、毎秒 %3 フレーム%4</translation>
    </message>
    <message>
        <source> (from the cache)</source>
        <translation> (キャッシュから)</translation>
    </message>
    <message>
        <source>Whole recording</source>
        <translation>録画全体</translation>
    </message>
    <message>
        <source>Review range (frames %1-%2)</source>
        <translation>範囲 (フレーム %1-%2)</translation>
    </message>
    <message>
        <source>Choose the frames of the calibration with the review range first.</source>
        <translation>先に位置バーの範囲で較正に使うフレームを選んでください。</translation>
    </message>
    <message>
        <source>The calibration could not be saved in %1.</source>
        <translation>較正を %1 に保存できませんでした。</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>較正</translation>
    </message>
    <message>
        <source>In the review range the patient looks straight ahead, then at targets the same angle to the right, left, up and down, holding each for a moment.

The targets&apos; angle from straight ahead, in degrees:</source>
        <translation>範囲の中で、患者は正面を見てから、同じ角度の右・左・上・下の視標をそれぞれ少しの間見ています。

視標の正面からの角度 (度):</translation>
    </message>
    <message>
        <source>No calibration: %1</source>
        <translation>較正できません: %1</translation>
    </message>
    <message>
        <source>The calibration could not be removed.</source>
        <translation>較正を削除できませんでした。</translation>
    </message>
    <message>
        <source>Export the trace as CSV</source>
        <translation>記録を CSV で書き出す</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV ファイル (*.csv)</translation>
    </message>
    <message>
        <source>The CSV file could not be written.</source>
        <translation>CSV ファイルを書き込めませんでした。</translation>
    </message>
    <message>
        <source>Save the plot as PNG</source>
        <translation>グラフを PNG で保存</translation>
    </message>
    <message>
        <source>PNG images (*.png)</source>
        <translation>PNG 画像 (*.png)</translation>
    </message>
    <message>
        <source>The PNG file could not be written.</source>
        <translation>PNG ファイルを書き込めませんでした。</translation>
    </message>
</context>
<context>
    <name>tarvix::EyeTraceView</name>
    <message>
        <source>No trace yet</source>
        <translation>まだ記録がありません</translation>
    </message>
    <message>
        <source>Torsion: degrees, clockwise as the camera sees it (towards the patient&apos;s left ear) drawn up</source>
        <translation>回旋: 度、カメラから見て時計回り (患者の左耳向き) が上</translation>
    </message>
    <message>
        <source>Horizontal: degrees, towards the patient&apos;s right drawn up</source>
        <translation>水平: 度、患者の右向きが上</translation>
    </message>
    <message>
        <source>Horizontal: px of the picture (no scale), towards the patient&apos;s right (the picture&apos;s left) drawn up</source>
        <translation>水平: 映像の px (目盛りなし)、患者の右 (映像の左) 向きが上</translation>
    </message>
    <message>
        <source>Vertical: degrees, upwards drawn up</source>
        <translation>垂直: 度、上向きが上</translation>
    </message>
    <message>
        <source>Vertical: px of the picture (no scale), upwards drawn up</source>
        <translation>垂直: 映像の px (目盛りなし)、上向きが上</translation>
    </message>
</context>
</TS>
